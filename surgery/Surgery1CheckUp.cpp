// Surgery 1, stage 1: the check-up on the chair. Thermometer, stethoscope,
// the blood-pressure cuff in a pop-up, an injection filled from a bottle in a
// second pop-up, the injection itself and the magnifier that leads to the
// close-up.
#include "app/Globals.hpp"
#include "surgery/Surgery1.hpp"
#include "surgery/kit/BloodPressure.hpp"
#include "surgery/kit/CheckUp.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Magnifier.hpp"

using namespace engine;

// The order matters: the blink and the step rows take node pointers out of the fields, so
// buildParts and the kit must have filled them first. The icon that opens the stage has to be the
// one the first row picks up.
void Surgery1::buildCheckUp() {
    kit::buildParts(
        *this, {
                   {&chair, "chair", "ZEL_110620_S1Chair.png"},
                   {&body, "body", patient("ZEL_110620_S1Char%iBody.png")},
                   {&eyeLash, "eyeLash", patient("ZEL_110620_S1Char%iEyeLash.png")},
                   {&eyeWhite, "eyeWhite", patient("ZEL_110620_S1Char%iEyeWhite.png")},
                   {&injury, "injury", patient("ZEL_110620_S1Char%iInjury.png")},
                   {&eyeBall, "eyeBall", patient("ZEL_110620_S1Char%iEyeBall1.png")},
                   {&eyeBlink, "eyeBlink", patient("ZEL_110620_S1Char%iEyeEB.png"), Vec2{370, 765}},
                   {&eyeBrow, "eyeBrow", patient("ZEL_110620_S1Char%iEyeBrow1.png")},
                   {&hair, "hair", patient("ZEL_110620_S1Char%iHair.png")},
                   {&lip, "lip", patient("ZEL_110620_S1Char%iLip4.png")},
               });
    kit::buildCheckUp(kit::of(*this), {.injection = true, .meter = false});
    // Lid and lashes are both handed over here, unlike stage 4, which passes the lid alone.
    kit::blink(eyeBlink, eyeLash);
    setCheckUpSteps();
    openWithIcon(thermoIcon);
}

void Surgery1::setCheckUpSteps() {
    const kit::Kit k = kit::of(*this);
    // The calm pictures are the ones buildCheckUp starts with, lip 4 and brow 1, so after the
    // wince the face looks as it did before. The thermometer also ends on lip 4; change one and
    // the others must follow.
    const kit::Wince wince{.lip = lip,
                           .lipHurt = patient("ZEL_110620_S1Char%iLip1.png"),
                           .lipCalm = patient("ZEL_110620_S1Char%iLip4.png"),
                           .brow = eyeBrow,
                           .browHurt = patient("ZEL_110620_S1Char%iEyeBrow2.png"),
                           .browCalm = patient("ZEL_110620_S1Char%iEyeBrow1.png")};
    // The argument order is the order of play. The injection's hint and burst are the centre of
    // its target: 260 + 100 / 2 = 310 and 680 + 50 / 2 = 705. The magnifier's burst is likewise
    // the centre of its square, (310, 770), with the hint 5 higher. Move a target and these points
    // must be moved by hand.
    setSteps(kit::table(
        kit::thermometerStep(k, {.lip = lip,
                                 .lipWhile = patient("ZEL_110620_S1Char%iLip3.png"),
                                 .lipAfter = patient("ZEL_110620_S1Char%iLip4.png")}),
        kit::stethoscopeStep(k, {}), kit::cuffSteps(k, syringeIcon), kit::injectionPopupSteps(k),
        kit::injectionStep(
            k, {.probe = {0, 200},
                .target = {260, 680, 100, 50},
                .hintTo = {310, 705},
                .rest = {305, 500},
                .burst = {310, 705},
                .wince = wince,
                // The empty syringe leaves; the filled one stays hidden.
                .thenBack = [this] { handOver(syringeIcon, 0.5f, glassIcon, 1, 1.5f); }}),
        kit::magnifierStep(k, {.target = Rect{260, 720, 100, 100},
                               .hintTo = Vec2{310, 775},
                               .burst = Vec2{310, 770},
                               .rest = {310, 680}})));
}
