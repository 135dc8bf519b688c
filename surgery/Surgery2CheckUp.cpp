// Surgery 2, stage 1: the check-up, the patient seen from the front.
// Thermometer, stethoscope, the hand-held blood-pressure meter laid on the
// arm and started with its button, the injection filled in its pop-up and
// given in the arm; then the close-up of the wound follows by itself.
#include "surgery/Surgery2.hpp"
#include "surgery/kit/BloodPressure.hpp"
#include "surgery/kit/CheckUp.hpp"
#include "surgery/kit/Injection.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

// The meter rests on the upper arm, its start button under the tap hint.
const kit::Meter kArmMeter{.drop = {535, 385, 100, 100},
                           .rest = {312, 427},
                           .button = {162, 383, 100, 100},
                           .hintTo = {545, 395},
                           .tapAt = {187, 402},
                           .scripted = false};

// After the injection the stage waits this long with an empty tray.
constexpr float kLastWait = 1.5f;

}  // namespace

void Surgery2::buildCheckUp() {
    buildPatient({.shadow = "ZEL_110620_S2CharFShd.png",
                  .body = "ZEL_110620_S2CharFBody.png",
                  .lip = "ZEL_110620_S2CharLip4.png",
                  .lidAt = {380, 810}});
    kit::buildCheckUp(kit::of(*this), {.stethoIcon = "ZEL_110620_S2StathP.png",
                                       .stethoTool = "ZEL_110620_S2StathoU.png",
                                       .bpIcon = "ZEL_110620_S2BPChkP.png",
                                       .injection = true,
                                       .last = kit::CheckUpTools::Last::None,
                                       .cuff = false});
    kit::blink(eyeBlink, eyeLash);
    setCheckUpSteps();
    openWithIcon(thermoIcon);
}

void Surgery2::setCheckUpSteps() {
    const kit::Kit k = kit::of(*this);
    const kit::Wince wince{.lip = lip,
                           .lipHurt = "ZEL_110620_S2CharLip1.png",
                           .lipCalm = "ZEL_110620_S2CharLip4.png",
                           .brow = eyeBrow,
                           .browHurt = "ZEL_110620_S2CharEyeBrow2.png",
                           .browCalm = "ZEL_110620_S2CharEyeBrow1.png"};
    setSteps(kit::table(
        kit::thermometerStep(k, {.rest = {266, 601},
                                 .burst = {384, 722},
                                 .lip = lip,
                                 .lipWhile = "ZEL_110620_S2CharLip3.png",
                                 .lipAfter = "ZEL_110620_S2CharLip4.png"}),
        kit::stethoscopeStep(
            k, {.maxY = 525, .probe = {0, 50}, .rest = {426, 525}, .hintTo = {439, 551}}),
        kit::meterSteps(k, kArmMeter, syringeIcon), kit::injectionPopupSteps(k),
        kit::injectionStep(k, {.probe = {0, 200},
                               .target = {497, 349, 100, 100},
                               .hintTo = {547, 399},
                               .rest = {550, 197},
                               .burst = {549, 400},
                               .wince = wince,
                               // The empty syringe leaves and nothing comes after it:
                               // input stays closed until the close-up replaces the scene.
                               .thenBack = [this] {
                                   syringeIcon->setVisible(true);
                                   Gen.ObjExitEffect(syringeIcon, 4, 0.5f, 0.5f, true);
                                   run(seq(delay(kLastWait), call([this] { nextStage(); })));
                               }})));
}
