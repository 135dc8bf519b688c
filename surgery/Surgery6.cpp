// Surgery 6's scene, the stage switch, the patient on the chair and the
// healed patient of stage 5. Stage 1 is built in Surgery6CheckUp.cpp, stage 2
// in Surgery6NoseCare.cpp, stages 3 and 4 in Surgery6Bone.cpp.
#include "surgery/Surgery6.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Kit.hpp"

using namespace engine;

Surgery6::Surgery6() : SurgeryLayer("Surgery6", &Surgery6::createScene) {}

std::unique_ptr<Scene> Surgery6::createScene() {
    return createSurgeryScene<Surgery6>();
}

bool Surgery6::firstPatient() {
    return CHAR_NO == 1;
}

std::string Surgery6::backgroundImage() const {
    switch (RSCENENO) {
        case 2:
        case 4:
            return "ZEL_110620_S1ZBG.png";
        case 3:
            return "ZEL_110620_S6BoneBack.png";
        default:
            return "ZEL_110620_S1BG.png";
    }
}

void Surgery6::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildCheckUp();
            break;
        case 2:
            buildNoseCare();
            break;
        case 3:
            buildBone();
            break;
        case 4:
            buildStitches();
            break;
        case 5:
            buildResult();
            break;
        default:
            break;
    }
}

void Surgery6::buildPatient(bool hurt) {
    chair = sprite("chair", "ZEL_110620_S1Chair.png", centre());
    // Each patient has its own drawing order; the injury takes its place in it.
    auto injured = [this, hurt] {
        if (hurt) {
            kit::buildParts(*this, {{&injury, "injury", "ZEL_110620_S6Injury.png"}});
        }
    };
    if (firstPatient()) {
        kit::buildParts(*this,
                        {
                            {&body, "body", "ZEL_110620_S5C1Body.png"},
                            {&eyeLash, "eyeLash", "ZEL_110620_S5C1EyeLash.png"},
                            {&eye, "eye", "ZEL_110620_S5C1Eye.png"},
                            {&eyeBlink, "eyeBlink", "ZEL_110620_S5C1EyeBlink.png", Vec2{373, 753}},
                        });
        injured();
        kit::buildParts(
            *this, {
                       {&lip, "lip", hurt ? "ZEL_110620_S5C1Lip4.png" : "ZEL_110620_S5C1Lip3.png"},
                       {&eyeBrow, "eyeBrow", "ZEL_110620_S5C1EyeBrow1.png"},
                   });
        return;
    }
    kit::buildParts(*this, {
                               {&body, "body", "ZEL_110620_S1Char1Body.png"},
                               {&eyeLash, "eyeLash", "ZEL_110620_S1Char1EyeLash.png"},
                               {&eyeWhite, "eyeWhite", "ZEL_110620_S1Char1EyeWhite.png"},
                           });
    injured();
    kit::buildParts(
        *this,
        {
            {&eyeBall, "eyeBall", "ZEL_110620_S1Char1EyeBall1.png"},
            {&eyeBlink, "eyeBlink", "ZEL_110620_S1Char1EyeEB.png", Vec2{370, 765}},
            {&hair, "hair", "ZEL_110620_S1Char1Hair.png"},
            {&lip, "lip", hurt ? "ZEL_110620_S1Char1Lip4.png" : "ZEL_110620_S1Char1Lip3.png"},
            {&eyeBrow, "eyeBrow", "ZEL_110620_S1Char1EyeBrow1.png"},
        });
}

void Surgery6::buildResult() {
    buildPatient(false);
    // Only the lid blinks here; the lashes stay open.
    kit::blink(eyeBlink);
    // No steps: SetAllTouch never runs, so only the heads-up buttons answer.
    startLevelComplete();
}
