/*
 * Turns seeded random draws into touches, back keys and trips to the background, one frame at a
 * time. beforeTick counts the run down, starts a gesture or carries the current one on, then gives
 * the second finger its turn; when time is up, finish releases whatever is still held. Points are
 * kept in layer space between frames and converted to pixels only when a touch is sent. The order
 * and number of draws decide what a seed plays, so an added or moved draw changes the runs of
 * existing seeds.
 */
#include "automation/Monkey.hpp"

#include "automation/Dump.hpp"
#include "automation/Input.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/director.hpp>
#include <engine/platform.hpp>

#include <cmath>
#include <vector>

namespace automation {
namespace {

// Walks the whole tree below the node, going down even through children it leaves out. A listed
// node can therefore sit inside a parked parent, which is why pickPoint tests the final point as
// well.
void namedNodes(const engine::Node& node, std::vector<const engine::Node*>& out) {
    for (const engine::Node* child : node.children()) {
        if (!child->name().empty() && child->isVisible() &&
            child->position().x < kOffScreen.x / 2) {
            out.push_back(child);
        }
        namedNodes(*child, out);
    }
}

bool onScreen(engine::Vec2 px) {
    const engine::View* view = engine::Director::instance().view();
    const engine::Size s = view ? view->frameSize() : engine::Size{};
    return px.x >= 0 && px.y >= 0 && px.x <= s.width && px.y <= s.height;
}

}  // namespace

// Rounding to the nearest frame keeps a quotient just under a whole number from losing a frame.
Monkey::Monkey(std::uint64_t seed, double seconds, std::function<void()> background,
               std::function<void()> foreground)
    : random_(seed),
      framesLeft_(static_cast<int>(std::lround(seconds / engine::kFixedStep))),
      background_(std::move(background)),
      foreground_(std::move(foreground)),
      others_(seed ^ 0x68616e6473ULL) {}

// Layer space: half the time near what the player is shown, else anywhere.
engine::Vec2 Monkey::pickPoint(engine::Random& random) {
    const engine::Layer* layer = runningLayer();
    // Rolls 0 to 2 try the hint and 3 to 5 a named node; 6 to 9 take any point of the window. A
    // failed try falls through to the next kind, so without a hint rolls 0 to 5 all look for a
    // node.
    const int roll = random.uniformInt(0, 9);
    if (layer != nullptr && roll < 3) {
        if (const HintSprite* hint = FindHint(layer)) {
            // This draw is made for tap hints too, though they use the hint's single point
            // instead.
            const engine::Vec2 base = random.uniformInt(0, 1) ? hint->from : hint->to;
            const bool tap =
                hint->kind != HintSprite::Kind::Move && hint->kind != HintSprite::Kind::DoubleMove;
            // The hint's points are in the space of the node it is drawn on.
            const engine::Node* on = hint->parent();
            engine::Vec2 p = tap ? hint->at : base;
            if (on != layer) {
                p = layer->convertToNodeSpace(on->convertToWorldSpace(p));
            }
            return p + engine::Vec2{random.uniformReal(-60, 60), random.uniformReal(-60, 60)};
        }
    }
    if (layer != nullptr && roll < 6) {
        std::vector<const engine::Node*> nodes;
        namedNodes(*layer, nodes);
        if (!nodes.empty()) {
            const engine::Node* n = nodes[random.uniformInt(0, static_cast<int>(nodes.size()) - 1)];
            const engine::Rect box = n->boundingBox();
            // Braces evaluate their parts left to right, so x is drawn before y; function
            // arguments would not promise that order.
            const engine::Vec2 local{box.minX() + random.uniformReal(0, box.size.width),
                                     box.minY() + random.uniformReal(0, box.size.height)};
            const engine::Vec2 p =
                n->parent() && n->parent() != layer
                    ? layer->convertToNodeSpace(n->parent()->convertToWorldSpace(local))
                    : local;
            // A node inside a parked parent is off the screen: no finger reaches it.
            if (onScreen(layerToPixels(p))) {
                return p;
            }
        }
    }
    const engine::View* view = engine::Director::instance().view();
    const engine::Size screen = view ? view->frameSize() : engine::Size{768, 1024};
    return pixelsToLayer(
        {random.uniformReal(0, screen.width), random.uniformReal(0, screen.height)});
}

void Monkey::startGesture() {
    // Out of 200 rolls, 0 is the back key, 1 the background, 2 to 79 a tap, 80 to 159 a drag and
    // 160 to 199 a rub. Roll 0 on the title, or roll 1 without a background callback, ends up as a
    // tap.
    const int roll = random_.uniformInt(0, 199);
    const engine::Layer* layer = runningLayer();
    const std::string screen = layerClass(layer);
    if (screen == "Ad_Popup") {
        // Stay in the level: the monkey is there to shake the level under the
        // popup, and the popup's own buttons have scenario tests of their own.
        backKey();
        ++events_;
        return;
    }
    const bool onTitle = screen == "MainScreen";
    if (roll == 0 && !onTitle) {
        // The back key on the title ends the app: the monkey leaves that to people.
        backKey();
        ++events_;
        return;
    }
    if (roll == 1 && background_) {
        background_();
        ++events_;
        gesture_ = Gesture::Away;
        gestureFrames_ = random_.uniformInt(1, 30);
        return;
    }
    from_ = pickPoint(random_);
    ++touches_;
    touchDown(layerToPixels(from_));
    ++events_;
    // A tap goes down and up within one frame and leaves gesture_ at None, so the next frame may
    // start another gesture.
    if (roll < 80) {
        touchUp(layerToPixels(from_));
        ++events_;
        return;
    }
    gesture_ = roll < 160 ? Gesture::Drag : Gesture::Rub;
    to_ = pickPoint(random_);
    gestureFrames_ = random_.uniformInt(5, 60);
}

bool Monkey::beforeTick() {
    if (finished_) {
        return false;
    }
    // The test comes before the decrement: a count of 2 gives two frames of input, and the third
    // call finishes.
    if (framesLeft_-- <= 0) {
        finish();
        return false;
    }
    switch (gesture_) {
        case Gesture::None:
            if (random_.uniformInt(0, 3) == 0) {
                startGesture();
            }
            break;
        case Gesture::Drag:
        case Gesture::Rub: {
            // A drag covers an equal step each frame, because the share grows as the remaining
            // distance shrinks. With 5 frames and 60 units to go, it moves 60/6 = 10, then 50/5 =
            // 10, and lifts after 50, one step before to_.
            const engine::Vec2 p =
                gesture_ == Gesture::Drag
                    ? from_ + (to_ - from_) * (1.0f / static_cast<float>(gestureFrames_ + 1))
                    : from_ +
                          engine::Vec2{random_.uniformReal(-20, 20), random_.uniformReal(-20, 20)};
            // A drag's from_ follows the finger, while a rub's stays put as the centre, so its
            // jitter cannot drift away.
            if (gesture_ == Gesture::Drag) {
                from_ = p;
            }
            touchMove(layerToPixels(p));
            ++events_;
            if (--gestureFrames_ <= 0) {
                touchUp(layerToPixels(p));
                ++events_;
                gesture_ = Gesture::None;
            }
            break;
        }
        case Gesture::Away:
            if (--gestureFrames_ <= 0) {
                if (foreground_) {
                    foreground_();
                    ++events_;
                }
                gesture_ = Gesture::None;
            }
            break;
    }
    otherFinger();
    return true;
}

// About one frame in forty a second finger comes down for up to 40 frames,
// wandering a little, then lifts. Never over the exit popup (its buttons
// have tests of their own) and never while the game is in the background.
void Monkey::otherFinger() {
    constexpr int kOtherFinger = 1;
    if (gesture_ == Gesture::Away) {
        return;
    }
    if (!otherDown_) {
        // The draw comes first, so an idle frame uses one number whether or not the popup is
        // showing.
        if (others_.uniformInt(0, 39) != 0 || layerClass(runningLayer()) == "Ad_Popup") {
            return;
        }
        otherAt_ = pickPoint(others_);
        otherFrames_ = others_.uniformInt(0, 40);
        otherDown_ = true;
        ++touches_;
        touchDown(layerToPixels(otherAt_), kOtherFinger);
        ++events_;
        return;
    }
    // With 0 frames drawn, the finger lifts on the frame after it came down.
    if (otherFrames_-- > 0) {
        if (others_.uniformInt(0, 1) == 0) {
            otherAt_ += engine::Vec2{others_.uniformReal(-15, 15), others_.uniformReal(-15, 15)};
            touchMove(layerToPixels(otherAt_), kOtherFinger);
            ++events_;
        }
        return;
    }
    touchUp(layerToPixels(otherAt_), kOtherFinger);
    ++events_;
    otherDown_ = false;
}

// Session can hand the same frame on to the bot once beforeTick returns false, so both fingers
// must be up and the game in the foreground by then.
void Monkey::finish() {
    finished_ = true;
    if (otherDown_) {
        touchUp(layerToPixels(otherAt_), 1);
        ++events_;
        otherDown_ = false;
    }
    if (gesture_ == Gesture::Drag || gesture_ == Gesture::Rub) {
        touchUp(layerToPixels(from_));
        ++events_;
    }
    if (gesture_ == Gesture::Away && foreground_) {
        foreground_();
        ++events_;
    }
    gesture_ = Gesture::None;
}

}  // namespace automation
