// The timed changes of a node: move, jump, scale, turn, fade, progress and
// frame animation. Each reads its starting values when it starts.
#include "action_leaf.hpp"
#include "action_time.hpp"

#include <engine/action.hpp>
#include <engine/node.hpp>
#include <engine/sprite.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// t is not clamped, so an ease that overshoots carries the value past b: lerp(0, 10, 1.5) is 15.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Moves and jumps add their own displacement to wherever the node is, so
// that two of them running at once (or a drag during one) add up. A move
// "to" a point measures its displacement when it starts; a jump adds hops
// of the given height above the straight line.
class Move final : public Leaf<Move> {
public:
    // v fills both delta_ and end_, and toPoint decides which one counts: a move to a point
    // replaces delta_ at each start, a relative move leaves end_ unread. A negative hop count
    // becomes 0, a straight line.
    Move(double d, Vec2 v, bool toPoint, float height = 0, int hops = 0)
        : Leaf(d),
          delta_(v),
          end_(v),
          height_(height),
          hops_(std::max(0, hops)),
          toPoint_(toPoint) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        begin_ = previous_ = target->position();
        if (toPoint_) {
            // Measured anew at each start, so repeating a move to a point adds nothing once the
            // node is there, while a relative move keeps its delta_ and travels further each time.
            delta_ = end_ - begin_;
        }
    }
    void update(float t) override {
        if (!target_) {
            return;
        }
        // Whatever else moved the node since the last update is the gap between its position and
        // previous_, and it shifts the whole path. With delta 100 from 0, half way sets 50; if a
        // drag then makes it 58, begin_ becomes 8 and the move ends at 108. Writing begin_ +
        // offset(t) without this step would undo the drag.
        begin_ += target_->position() - previous_;
        previous_ = begin_ + offset(t);
        target_->setPosition(previous_);
    }

private:
    Vec2 offset(float t) const {
        if (hops_ == 0) {
            return delta_ * t;
        }
        // The fraction is the progress within the current hop, and 4 * f * (1 - f) is a parabola
        // that is 0 at both ends and 1 in the middle. Two hops of height 30 add 30 at t = 0.25 and
        // nothing at t = 0.5. At t = 1 the fraction is 0, so the jump lands on the straight line's
        // end.
        const float hops = t * static_cast<float>(hops_);
        const float frac = hops - std::floor(hops);
        return {delta_.x * t, delta_.y * t + 4 * height_ * frac * (1 - frac)};
    }
    Vec2 delta_, end_, begin_, previous_;
    float height_;
    int hops_;
    bool toPoint_;
};

class ScaleTo final : public Leaf<ScaleTo> {
public:
    ScaleTo(double d, float sx, float sy, bool relative)
        : Leaf(d), arg_{sx, sy}, relative_(relative) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        begin_ = {target->scaleX(), target->scaleY()};
        // arg_ stays as given and end_ is worked out from the scale found at this start, so a
        // relative scale compounds when repeated: a factor of 2 takes 1 to 2, then 2 to 4.
        end_ = relative_ ? Vec2{begin_.x * arg_.x, begin_.y * arg_.y} : arg_;
    }
    void update(float t) override {
        if (target_) {
            target_->setScale(lerp(begin_.x, end_.x, t), lerp(begin_.y, end_.y, t));
        }
    }

private:
    Vec2 arg_, begin_, end_;
    bool relative_;
};

// The shorter way round, e.g. from 350 to 10 is +20. At the end the angle is
// exactly the one asked for.
float shortTurn(float from, float to) {
    // The remainder lies between -180 and 180. An exact half turn keeps its sign here, so 0 to 180
    // turns +180 and 180 to 0 turns -180.
    return static_cast<float>(std::remainder(static_cast<double>(to) - from, 360.0));
}

// One class turns either angle; aboutY_ must pick the same one for reading in start() and writing
// in update().
class RotateTo final : public Leaf<RotateTo> {
public:
    RotateTo(double d, float angle, bool aboutY) : Leaf(d), end_(angle), aboutY_(aboutY) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        begin_ = aboutY_ ? target->rotationY() : target->rotation();
        turn_ = shortTurn(begin_, end_);
    }
    void update(float t) override {
        if (!target_) {
            return;
        }
        // begin_ + turn_ can differ from end_ by whole turns: 350 to 10 would finish at 370, so
        // the end writes 10 itself. The test is for exactly 1, which lets an overshooting ease
        // swing past the angle and come back.
        const float angle = t == 1.0f ? end_ : begin_ + turn_ * t;
        aboutY_ ? target_->setRotationY(angle) : target_->setRotation(angle);
    }

private:
    float end_, begin_ = 0, turn_ = 0;
    bool aboutY_;
};

// The turn is not shortened, so 720 makes two full rounds. Each update writes an angle counted
// from begin_, so unlike Move it does not take in changes made by others meanwhile.
class RotateBy final : public Leaf<RotateBy> {
public:
    RotateBy(double d, float angle) : Leaf(d), turn_(angle) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        begin_ = target->rotation();
    }
    void update(float t) override {
        if (target_) {
            target_->setRotation(begin_ + turn_ * t);
        }
    }

private:
    float turn_, begin_ = 0;
};

class FadeTo final : public Leaf<FadeTo> {
public:
    FadeTo(double d, int opacity) : Leaf(d), end_(std::clamp(opacity, 0, 255)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        begin_ = target->opacity();
    }
    void update(float t) override {
        if (target_) {
            // Rounded rather than cut off, so half way from 255 to 0 is 127.5 and gives 128.
            target_->setOpacity(
                roundHalfAway(lerp(static_cast<float>(begin_), static_cast<float>(end_), t)));
        }
    }

private:
    int end_, begin_ = 255;
};

class ProgressTo final : public Leaf<ProgressTo> {
public:
    ProgressTo(double d, float percentage) : Leaf(d), end_(percentage) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        // A node that is not Progressive leaves bar_ null; the updates then do nothing, but the
        // action keeps its duration, so a sequence around it keeps its timing.
        bar_ = dynamic_cast<Progressive*>(target);
        begin_ = bar_ ? bar_->percentage() : 0;
    }
    void update(float t) override {
        if (bar_ && target_) {
            bar_->setPercentage(lerp(begin_, end_, t));
        }
    }

private:
    Progressive* bar_ = nullptr;
    float end_, begin_ = 0;
};

class Animate final : public FiniteAction {
public:
    // The base is built before frames_, so frames.size() is read before the list is moved away. A
    // perFrame of 0 or less gives a duration of 0.
    Animate(std::vector<std::string> frames, double perFrame)
        : FiniteAction(perFrame > 0 ? perFrame * static_cast<double>(frames.size()) : 0),
          frames_(std::move(frames)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        sprite_ = dynamic_cast<Sprite*>(target);
        // No frame has index -1, so the first update after every start sets a texture, even if the
        // last run ended on the same frame.
        shown_ = -1;
    }
    void update(float t) override { updateAt(t); }
    // Takes the double directly instead of going through Leaf, because a float would swallow the
    // 1e-9 used below.
    void updateAt(double t) override {
        if (!sprite_ || !target_ || frames_.empty()) {
            return;
        }
        // Frame i covers [i, i + 1) of the frame count; the end shows the last.
        const double n = static_cast<double>(frames_.size());
        const auto last = static_cast<long>(frames_.size()) - 1;
        // The small addition lets a product that falls a hair short of a whole number count as
        // that frame. With 4 frames, t = 0.5 gives frame 2, and t = 1 gives 4, clamped to 3. The
        // clamp also holds an ease that dips below 0 on the first frame.
        const long i = std::clamp(static_cast<long>(std::floor(t * n + 1e-9)), 0L, last);
        if (i != shown_) {
            shown_ = i;
            sprite_->setTexture(frames_[static_cast<std::size_t>(i)]);
        }
    }

private:
    std::vector<std::string> frames_;
    Sprite* sprite_ = nullptr;
    long shown_ = -1;
};

}  // namespace

FinitePtr moveTo(double s, Vec2 p) {
    return std::make_unique<Move>(s, p, true);
}
FinitePtr moveBy(double s, Vec2 delta) {
    return std::make_unique<Move>(s, delta, false);
}
// A count of 0 or less makes this the same as moveTo().
FinitePtr jumpTo(double s, Vec2 p, float height, int count) {
    return std::make_unique<Move>(s, p, true, height, count);
}
FinitePtr jumpBy(double s, Vec2 delta, float height, int count) {
    return std::make_unique<Move>(s, delta, false, height, count);
}
FinitePtr scaleTo(double s, float k) {
    return std::make_unique<ScaleTo>(s, k, k, false);
}
FinitePtr scaleTo(double s, float sx, float sy) {
    return std::make_unique<ScaleTo>(s, sx, sy, false);
}
FinitePtr scaleBy(double s, float k) {
    return std::make_unique<ScaleTo>(s, k, k, true);
}
FinitePtr scaleBy(double s, float sx, float sy) {
    return std::make_unique<ScaleTo>(s, sx, sy, true);
}
FinitePtr rotateTo(double s, float degrees) {
    return std::make_unique<RotateTo>(s, degrees, false);
}
FinitePtr rotateBy(double s, float degrees) {
    return std::make_unique<RotateBy>(s, degrees);
}
FinitePtr rotateYTo(double s, float degrees) {
    return std::make_unique<RotateTo>(s, degrees, true);
}
// Fades from whatever opacity the node has at the start, not from 0, so a node already at 255
// shows no change.
FinitePtr fadeIn(double s) {
    return std::make_unique<FadeTo>(s, 255);
}
FinitePtr fadeOut(double s) {
    return std::make_unique<FadeTo>(s, 0);
}
FinitePtr fadeTo(double s, int opacity) {
    return std::make_unique<FadeTo>(s, opacity);
}
FinitePtr progressTo(double s, float percentage) {
    return std::make_unique<ProgressTo>(s, percentage);
}
// perFrame is the time of one frame, not of the whole run: 8 frames at 0.25 last 2.
FinitePtr animate(std::vector<std::string> frames, double perFrame) {
    return std::make_unique<Animate>(std::move(frames), perFrame);
}

}  // namespace engine
