// The examination on the chair that Surgeries 3 to 6 share: thermometer,
// stethoscope, the patient's blood-pressure check (the cuff pop-up with its
// pump, or the hand-held meter, by patient), then the magnifier or the X-ray
// that leads into the treatment. Both blood-pressure sets are built; only the
// patient's own is ever shown.
#pragma once

#include "surgery/kit/CheckUp.hpp"
#include "surgery/kit/Magnifier.hpp"

#include <variant>

namespace kit {

struct Examination {
    std::string bpIcon;
    bool cuff = false;  // the cuff pop-up; otherwise the hand-held meter
    Thermometer thermometer;
    std::variant<Magnifier, XRay> last;
};
// The shared nodes of the examination, in their order.
void buildExamination(Kit k, const Examination& e);
// Steps 0 to 5: thermometer, stethoscope, blood pressure (2 to 4), last tool.
std::vector<Step> examinationSteps(Kit k, const Examination& e);

}  // namespace kit
