// The laser over closed cuts: every counted move fades the cut and its
// stitches together and fills the bar; a healed cut and its stitches hide.
// Over several cuts they may be healed in either order (a move meeting two
// counts for both) and stitchIndex counts the healed ones from 1. When all
// are healed the laser goes home, its icon and the bar leave.
#pragma once

#include "surgery/kit/Kit.hpp"

#include <functional>

namespace kit {

struct LaserCut {
    engine::Node* cut = nullptr;
    std::vector<engine::Sprite*> stitches;
};

struct Laser {
    engine::Node* icon = nullptr;
    engine::Sprite* tool = nullptr;
    Vec2 heldAt{0, 50};
    Vec2 probe;
    std::vector<LaserCut> cuts;
    step::Rub rub;                   // how each counted move fades a cut, and when it is healed
    std::function<void()> healed;    // all cuts healed, as the laser starts home
    std::function<void()> thenHome;  // the laser is home and parked, its icon and the bar leaving
};
Step laserStep(Kit k, Laser laser);

}  // namespace kit
