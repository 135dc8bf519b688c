// A line of stitches sewn one tap at a time. The needle is first dragged
// onto the line's first stitch; then every tap on the needle grows the next
// stitch to full size while the needle moves on by an offset and then to the
// next stitch, where input opens again as it lands. After the last stitch the
// needle goes home.
#pragma once

#include "surgery/kit/Kit.hpp"

#include <functional>

namespace kit {

// A stitch waits at zero height (or width) until it is sewn.
enum class Grow { Up, Right };
engine::Sprite* buildStitch(SurgeryLayer& layer, const std::string& name, const std::string& image,
                            Vec2 at, Vec2 anchor, Grow grow, float rotation = 0);

struct NeedleIn {
    engine::Node* icon = nullptr;
    engine::Sprite* needle = nullptr;
    Vec2 heldAt;  // also where its probe is: the needle's tip
    engine::Sprite* first = nullptr;
};
// The needle onto the first stitch: it settles there and cheers.
Step needleStep(Kit k, const NeedleIn& in);

struct StitchLine {
    std::vector<engine::Sprite*> stitches;  // in the order they are sewn
    engine::Sprite* needle = nullptr;
    engine::Node* icon = nullptr;       // shown again when the needle is home
    std::function<Vec2(int c)> moveBy;  // the needle's move after stitch c (from 1)
    step::Spot hintAt;                  // where the tap hint points
    step::Spot burst;                   // where the finished line cheers
    bool doneBeforeReturn = false;      // the step counts as done as the needle leaves
    std::function<void()> finished;     // the needle is home and parked, its icon shown
};
// stitchIndex is the number of the stitch the next tap sews.
Step stitchStep(Kit k, StitchLine line);

}  // namespace kit
