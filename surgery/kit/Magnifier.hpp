// The last tool of a stage that leads into the next one: the magnifying
// glass (the stage changes as it settles) and, in its place in one check-up,
// the X-ray (its picture shows the bone, and the stage changes 1 s later).
#pragma once

#include "surgery/kit/Kit.hpp"

namespace kit {

struct Magnifier {
    Vec2 heldAt{0, 150};
    Vec2 probe{0, 250};
    step::Target target;
    step::Spot hintTo;
    step::Spot burst;
    Vec2 rest;  // where it settles
};
Step magnifierStep(Kit k, const Magnifier& m);

struct XRay {
    Vec2 heldAt{0, 50};
    Vec2 probe{0, 50};
    Rect target;
    Vec2 hintTo;
    Vec2 rest;
    Vec2 burst;
    std::string picture;  // what the X-ray shows once it is in place
};
Step xrayStep(Kit k, const XRay& x);

}  // namespace kit
