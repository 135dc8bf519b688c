/*
 * Turns one Examination into the check-up's nodes and its table of steps; both functions branch on
 * e.last, so they need the same e, with buildExamination called first.
 */
#include "surgery/kit/Examination.hpp"

#include "surgery/kit/BloodPressure.hpp"

namespace kit {

void buildExamination(Kit k, const Examination& e) {
    buildCheckUp(k, {.bpIcon = e.bpIcon,
                     .last = std::holds_alternative<XRay>(e.last) ? CheckUpTools::Last::XRay
                                                                  : CheckUpTools::Last::Magnifier});
}

// Either blood-pressure branch gives three rows, because kExamMeter is scripted, so the last tool
// is step 5 for both. get_if gives null for a Magnifier, and std::get is reached only in that
// case.
std::vector<Step> examinationSteps(Kit k, const Examination& e) {
    const auto* xray = std::get_if<XRay>(&e.last);
    engine::Node* last = xray ? k.n.xrayIcon : k.n.glassIcon;
    return table(thermometerStep(k, e.thermometer), stethoscopeStep(k, {}),
                 e.cuff ? cuffSteps(k, last) : meterSteps(k, kExamMeter, last),
                 xray ? xrayStep(k, *xray) : magnifierStep(k, std::get<Magnifier>(e.last)));
}

}  // namespace kit
