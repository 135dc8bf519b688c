/*
 * Builds stitches flattened along one axis, the step that drags the needle onto the first, and the
 * step that sews them tap by tap. Each tap reads its stitch from the layer's stitchIndex, which
 * moves on only when the needle has made its offset move. The last stitch sets the index back to 1
 * and sends the needle home.
 */
#include "surgery/kit/Stitches.hpp"

#include <memory>

namespace kit {

using namespace engine;
using step::Kind;

Sprite* buildStitch(SurgeryLayer& layer, const std::string& name, const std::string& image, Vec2 at,
                    Vec2 anchor, Grow grow, float rotation) {
    Sprite* s = layer.sprite(name.c_str(), image, at);
    s->setAnchorPoint(anchor);
    if (grow == Grow::Up) {
        // Only one axis is flattened; the tap in stitchStep later scales the stitch to 1.
        s->setScaleY(0);
    } else {
        s->setScaleX(0);
    }
    if (rotation != 0) {
        s->setRotation(rotation);
    }
    return s;
}

Step needleStep(Kit k, const NeedleIn& in) {
    auto settle = [k, in] {
        // The stitch's position is read at the hit, not when the step is made.
        in.needle->run(seq(moveTo(0.5, in.first->position()), call([k, in] {
                               k.layer.success(in.first->position());
                               k.layer.scheduleSetAllTouch(1);
                           })));
    };
    return {.tool = in.icon,
            .held = in.needle,
            .heldAt = in.heldAt,
            .probeAt = in.heldAt,
            .target = in.first,
            .hint = step::Move{kTrayPoint, in.first},
            .onHit = settle};
}

Step stitchStep(Kit k, StitchLine line) {
    auto shared = std::make_shared<const StitchLine>(std::move(line));
    auto finish = [k, shared](int number) {
        const StitchLine& l = *shared;
        // Back to 1 for whatever counts with it next, such as another line or the laser over
        // several cuts.
        k.layer.stitchIndex = 1;
        k.layer.success(l.burst.where(&k.layer));
        // Marks the step 0.5 s early; the call at home sets the same flag again, which changes
        // nothing.
        if (l.doneBeforeReturn) {
            k.layer.done[number] = true;
        }
        l.needle->run(seq(moveTo(0.5, k.layer.toolHome), call([k, shared, number] {
                              SurgeryLayer::park(shared->needle);
                              shared->icon->setVisible(true);
                              k.layer.done[number] = true;
                              if (shared->finished) {
                                  shared->finished();
                              }
                          })));
    };
    auto tap = [k, shared, finish] {
        const StitchLine& l = *shared;
        const int number = k.layer.currentStep().number;
        // Counts from 1, so stitches[c - 1] is sewn now and stitches[c] is the next. With three
        // stitches, c = 1 grows stitches[0] and leads the needle to stitches[1]; c = 3 grows
        // stitches[2] and finishes. The index must be between 1 and the count when a tap comes.
        const int c = k.layer.stitchIndex;
        const int count = static_cast<int>(l.stitches.size());
        l.stitches[c - 1]->run(scaleTo(0.5, 1.0f));
        k.layer.play("Common_StichesSnd.mp3");
        l.needle->run(seq(moveBy(0.5, l.moveBy(c)), call([k, shared, finish, number, c, count] {
                              if (c == count) {
                                  finish(number);
                                  return;
                              }
                              k.layer.stitchIndex = c + 1;
                              // Input opens as the needle lands on the next stitch.
                              shared->needle->run(
                                  seq(moveTo(0.5, shared->stitches[c]->position()),
                                      call([k] { k.layer.scheduleSetAllTouch(0); })));
                          })));
    };
    // The needle is already out from needleStep, so no tool is picked up and the needle itself is
    // the tap target.
    return {.kind = Kind::RepeatedTap,
            .target = shared->needle,
            .hint = step::Tap{shared->hintAt},
            .onHit = tap};
}

}  // namespace kit
