// The check-up on the chair: the tools and read-outs every check-up builds,
// the thermometer and the stethoscope. The blood-pressure checks are in
// BloodPressure.hpp, the injection in Injection.hpp, the magnifier and the
// X-ray in Magnifier.hpp.
#pragma once

#include "surgery/kit/Kit.hpp"

namespace kit {

// Which of the check-up's shared nodes a stage makes and the images that
// differ. They are created in one order for every surgery: the icons, the
// tools, the meter, the read-outs, the dimmer, the cuff pop-up, the
// injection pop-up.
struct CheckUpTools {
    std::string stethoIcon = "ZEL_110620_S1StathP.png";
    std::string stethoTool = "ZEL_110620_S1StathoU.png";
    std::string bpIcon = "ZEL_110620_S1BPChkP.png";
    bool injection = false;  // the syringe icons and tool, and the injection pop-up
    enum class Last { Magnifier, XRay, None };
    Last last = Last::Magnifier;  // the tool after the blood pressure
    bool cuff = true;             // the cuff pop-up with its pump
    bool meter = true;            // the hand-held meter
};
void buildCheckUp(Kit k, const CheckUpTools& tools);

// The thermometer into the mouth: the meter beside the patient fills to a
// reading of 70 to 80 while the lip shows the thermometer held.
struct Thermometer {
    Vec2 rest{255, 535};  // where it stands in the mouth
    Vec2 burst{345, 645};
    engine::Sprite* lip = nullptr;
    std::string lipWhile;  // the lip holding the thermometer
    std::string lipAfter;  // and once it is out
};
Step thermometerStep(Kit k, const Thermometer& t);

// The stethoscope on the chest: the heart board slides in, the heart beats
// and its trace runs for 5 s; then the bp icon comes up.
struct Stethoscope {
    float maxY = 750;  // it is never drawn above this line
    Vec2 probe{0, 100};
    Vec2 rest{415, 390};
    Vec2 hintTo{435, 460};
};
Step stethoscopeStep(Kit k, const Stethoscope& s);

}  // namespace kit
