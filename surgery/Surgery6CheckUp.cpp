// Surgery 6, stage 1: the check-up on the chair. Thermometer, stethoscope,
// the patient's blood-pressure check (the first patient the hand-held meter,
// the second the cuff) and the X-ray of the nose that leads to the close-up.
#include "app/Globals.hpp"
#include "surgery/Surgery6.hpp"
#include "surgery/kit/Examination.hpp"

using namespace engine;

void Surgery6::buildCheckUp() {
    buildPatient(true);
    const bool first = firstPatient();
    const kit::Kit k = kit::of(*this);
    // The icon tests CHAR_NO 2 itself: at 3 the meter's icon stands in the
    // tray while the cuff does the reading.
    const kit::Examination exam{
        .bpIcon = CHAR_NO == 2 ? "ZEL_110620_S1BPChkP.png" : "ZEL_110620_S2BPChkP.png",
        .cuff = !first,
        .thermometer = {.rest = first ? Vec2{255, 505} : Vec2{255, 535},
                        .lip = lip,
                        .lipWhile =
                            first ? "ZEL_110620_S5C1Lip3.png" : "ZEL_110620_S1Char1Lip3.png",
                        .lipAfter =
                            first ? "ZEL_110620_S5C1Lip4.png" : "ZEL_110620_S1Char1Lip4.png"},
        .last = kit::XRay{.target = {320, 675, 100, 100},
                          .hintTo = {370, 725},
                          .rest = {375, 705},
                          .burst = {370, 725},
                          .picture = "ZEL_110620_S6XRayU2.png"}};
    kit::buildExamination(k, exam);
    kit::blink(eyeBlink, eyeLash);
    setSteps(kit::examinationSteps(k, exam));
    openWithIcon(thermoIcon);
}
