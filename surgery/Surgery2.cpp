// Surgery 2's scene, the stage switch and the healed patient of stage 5.
// Stage 1 is built in Surgery2CheckUp.cpp, stages 2 and 4 in
// Surgery2Wound.cpp, stage 3 in Surgery2Magnified.cpp.
#include "surgery/Surgery2.hpp"

#include "app/Globals.hpp"
#include "surgery/kit/Kit.hpp"

using namespace engine;

Surgery2::Surgery2() : SurgeryLayer("Surgery2", &Surgery2::createScene) {}

std::unique_ptr<Scene> Surgery2::createScene() {
    return createSurgeryScene<Surgery2>();
}

std::string Surgery2::backgroundImage() const {
    // The stitching stage starts from the room and takes the close-up's
    // texture once its own nodes are built; the result is in the room again.
    return format("ZEL_110620_S2%iBG.png", RSCENENO >= 1 && RSCENENO <= 3 ? RSCENENO : 1);
}

void Surgery2::buildStage(int stage) {
    switch (stage) {
        case 1:
            buildCheckUp();
            break;
        case 2:
            buildWoundCare();
            break;
        case 3:
            buildMagnified();
            break;
        case 4:
            buildStitching();
            break;
        case 5:
            buildResult();
            break;
        default:
            break;
    }
}

// The patient from the front, in its one order. The check-up shows the
// wound (the "F" images), the result the healed arm; the closed lid stands
// a little lower there.
void Surgery2::buildPatient(const Patient& look) {
    const Vec2 at = kBackgroundAt;
    kit::buildParts(*this, {
                               {&bodyShadow, "bodyShadow", look.shadow, at},
                               {&body, "body", look.body, at},
                               {&eyeLash, "eyeLash", "ZEL_110620_S2CharEyeLash.png", at},
                               {&eye, "eye", "ZEL_110620_S2CharEye.png", at},
                               {&eyeBlink, "eyeBlink", "ZEL_110620_S2CharEyeBlink.png", look.lidAt},
                               {&lip, "lip", look.lip, at},
                               {&eyeBrow, "eyeBrow", "ZEL_110620_S2CharEyeBrow1.png", at},
                           });
    eyeBlink->setVisible(false);
}

void Surgery2::buildResult() {
    buildPatient({.shadow = "ZEL_110620_S2CharShd.png",
                  .body = "ZEL_110620_S2CharBody.png",
                  .lip = "ZEL_110620_S2CharLip2.png",
                  .lidAt = {380, 808}});
    // Only the lid blinks here; the lashes stay open.
    kit::blink(eyeBlink);
    // No steps: SetAllTouch never runs, so only the heads-up buttons answer.
    startLevelComplete();
}
