// Surgery 4's scene, the stage switch and stage 1, the examination on the
// chair. Stage 2 is built in Surgery4Face.cpp.
#include "surgery/Surgery4.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Examination.hpp"

#include <cstdio>

using namespace engine;

Surgery4::Surgery4() : SurgeryLayer("Surgery4", &Surgery4::createScene) {}

std::unique_ptr<Scene> Surgery4::createScene() {
    return createSurgeryScene<Surgery4>();
}

bool Surgery4::ownPatient() const {
    return CHAR_NO == 1;
}

std::string Surgery4::patient(const char* pattern) const {
    return format(pattern, CHAR_NO);
}

std::string Surgery4::backgroundImage() const {
    return RSCENENO == 2 ? patient("ZEL_110620_S4C%iBG.png") : "ZEL_110620_S1BG.png";
}

void Surgery4::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildExamination();
            break;
        case 2:
            buildFace();
            break;
        default:
            break;
    }
}

namespace {

// A lip of the examination: the first patient is Surgery 4's own, the second
// Surgery 1's second patient, so the image takes the surgery and the patient.
std::string examinationLip(const char* pattern, bool own) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, own ? 4 : 1, own ? 1 : 2);
    return name;
}

}  // namespace

void Surgery4::buildExamination() {
    const bool own = ownPatient();
    chair = sprite("chair", "ZEL_110620_S1Chair.png", centre());
    if (own) {
        kit::buildParts(
            *this, {
                       {&body, "body", "ZEL_110620_S4Char1Body.png"},
                       {&eyeLash, "eyeLash", "ZEL_110620_S4Char1EyeLash.png"},
                       {&eye, "eye", "ZEL_110620_S4Char1Eye.png"},
                       {&eyeBlink, "eyeBlink", "ZEL_110620_S4Char1EyeBlink.png", Vec2{360, 779}},
                       {&injury, "injury", "ZEL_110620_S4Char1Injury.png", Vec2{360, 788}},
                       {&lip, "lip", "ZEL_110620_S4Char1Lip4.png"},
                       {&eyeBrow, "eyeBrow", "ZEL_110620_S4Char1EyeBrow1.png"},
                   });
    } else {
        kit::buildParts(
            *this,
            {
                {&body, "body", patient("ZEL_110620_S1Char%iBody.png")},
                {&eyeLash, "eyeLash", patient("ZEL_110620_S1Char%iEyeLash.png")},
                {&eyeWhite, "eyeWhite", patient("ZEL_110620_S1Char%iEyeWhite.png")},
                {&eye, "eye", patient("ZEL_110620_S1Char%iEyeBall1.png")},
                {&eyeBlink, "eyeBlink", patient("ZEL_110620_S1Char%iEyeEB.png"), Vec2{370, 765}},
                {&lip, "lip", patient("ZEL_110620_S1Char%iLip4.png")},
                {&eyeBrow, "eyeBrow", patient("ZEL_110620_S1Char%iEyeBrow1.png")},
                {&injury, "injury", "ZEL_110620_S4Char2Injury.png"},
                {&hair, "hair", patient("ZEL_110620_S1Char%iHair.png")},
            });
    }
    // Unlike Surgery 3's patient, this one blinks from the start.
    kit::blink(eyeBlink, eyeLash);

    // The first patient has the hand-held meter, the second the cuff.
    const kit::Examination exam{
        .bpIcon = own ? "ZEL_110620_S2BPChkP.png" : "ZEL_110620_S1BPChkP.png",
        .cuff = !own,
        .thermometer = {.rest = {255, 535},
                        .lip = lip,
                        .lipWhile = examinationLip("ZEL_110620_S%iChar%iLip3.png", own),
                        .lipAfter = examinationLip("ZEL_110620_S%iChar%iLip4.png", own)},
        // The glass settles where Surgery 3's does; its burst goes off above the head.
        .last = kit::Magnifier{.target = Rect{325, 650, 100, 100},
                               .hintTo = Vec2{375, 700},
                               .burst = Vec2{375, 925},
                               .rest = {310, 680}},
    };
    const kit::Kit k = kit::of(*this);
    kit::buildExamination(k, exam);
    setSteps(kit::examinationSteps(k, exam));
    openWithIcon(thermoIcon);
}
