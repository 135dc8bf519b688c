// Surgery 1's scene, the stage switch and the healed patient of stage 4.
// Stage 1 is built in Surgery1CheckUp.cpp, stages 2 and 3 in
// Surgery1CloseUp.cpp.
#include "surgery/Surgery1.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Kit.hpp"

using namespace engine;

Surgery1::Surgery1() : SurgeryLayer("Surgery1", &Surgery1::createScene) {}

std::unique_ptr<Scene> Surgery1::createScene() {
    return createSurgeryScene<Surgery1>();
}

std::string Surgery1::patient(const char* pattern) const {
    return format(pattern, CHAR_NO);
}

void Surgery1::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildCheckUp();
            break;
        case 2:
        case 3:
            buildCloseUp();
            break;
        case 4:
            buildResult();
            break;
        default:
            break;
    }
}

void Surgery1::buildResult() {
    kit::buildParts(
        *this, {
                   {&body, "body", patient("ZEL_110620_S1Char%iBody.png")},
                   {&eyeLash, "eyeLash", patient("ZEL_110620_S1Char%iEyeLash.png")},
                   {&eyeWhite, "eyeWhite", patient("ZEL_110620_S1Char%iEyeWhite.png")},
                   {&eyeBall, "eyeBall", patient("ZEL_110620_S1Char%iEyeBall1.png")},
                   {&eyeBlink, "eyeBlink", patient("ZEL_110620_S1Char%iEyeEB.png"), Vec2{370, 765}},
                   {&hair, "hair", patient("ZEL_110620_S1Char%iHair.png")},
                   {&lip, "lip", patient("ZEL_110620_S1Char%iLip1.png")},
                   {&eyeBrow, "eyeBrow", patient("ZEL_110620_S1Char%iEyeBrow1.png")},
               });
    // Only the lid blinks here; the lashes stay open.
    kit::blink(eyeBlink);
    // No steps: SetAllTouch never runs, so only the heads-up buttons answer.
    startLevelComplete();
}
