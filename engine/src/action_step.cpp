// Stepping an action's program: one switch on the kind of each record on the
// way down to the leaf under way.
//
// A finite record maps the time its parent hands it to a progress t in
// [0, 1] (an ease may pass a little beyond), and update() applies it.
// Sequences, spawns and repeats drive their children through update() on one
// shared clock, so a child that ends mid-step hands the rest of the step to
// the next one, and instant children fire exactly once when their moment is
// passed, however large the step. Only the timed record of a program (the
// whole action, or what a repeat forever or a speed change runs) keeps a
// clock of its own, in the action's header.
//
// A callback may stop the action (stop() clears its target) or remove its
// node; the node keeps the action's block alive until its step is over, and
// every level checks the target after each child and goes no further once it
// is cleared.
#include "action_step.hpp"

#include <engine/node.hpp>
#include <engine/sprite.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
using namespace stepping;
namespace {

// The shorter way round, e.g. from 350 to 10 is +20.
float shortTurn(float from, float to) {
    return static_cast<float>(std::remainder(static_cast<double>(to) - from, 360.0));
}

const double* sequenceEnds(const std::byte* op) {
    const auto& s = *reinterpret_cast<const SequenceOp*>(op);
    return reinterpret_cast<const double*>(op + s.head.size - s.count * sizeof(double));
}

bool isWrapper(OpKind kind) {
    return kind == OpKind::RepeatForever || kind == OpKind::Speed;
}

// Where a jump is at t: the straight line so far, plus a parabola of the
// given height over each hop (0 at both ends of a hop, the height halfway).
Vec2 jumpOffset(const JumpOp& j, float t) {
    const float hops = t * static_cast<float>(j.hops);
    const float frac = hops - std::floor(hops);
    return {j.move.delta.x * t, j.move.delta.y * t + 4 * j.height * frac * (1 - frac)};
}

}  // namespace

// --- starting ------------------------------------------------------------------

void ActionProgram::start(Action& a, std::byte* op) {
    // Whatever starts changes the way down to the leaf under way.
    a.pathState_ = Action::Path::Unknown;
    Node* target = a.target_;
    OpHead& h = head(op);
    switch (h.kind) {
        case OpKind::Show:
        case OpKind::Place:
        case OpKind::Call:
        case OpKind::RemoveSelf:
        case OpKind::Delay:
            return;
        case OpKind::Move:
        case OpKind::Jump: {
            // A move "to" a point measures its displacement when it starts.
            auto& m = as<MoveOp>(op);
            m.begin = m.previous = target->position();
            if (h.flag) {
                m.delta = m.arg - m.begin;
            }
            return;
        }
        case OpKind::Scale: {
            auto& s = as<ScaleOp>(op);
            s.begin = {target->scaleX(), target->scaleY()};
            s.end = h.flag ? Vec2{s.begin.x * s.arg.x, s.begin.y * s.arg.y} : s.arg;
            return;
        }
        case OpKind::RotateTo: {
            auto& r = as<RotateToOp>(op);
            r.begin = h.flag ? target->rotationY() : target->rotation();
            r.turn = shortTurn(r.begin, r.end);
            return;
        }
        case OpKind::RotateBy:
            as<RotateByOp>(op).begin = target->rotation();
            return;
        case OpKind::Fade:
            as<FadeOp>(op).begin = target->opacity();
            return;
        case OpKind::Progress: {
            auto& p = as<ProgressOp>(op);
            p.bar = dynamic_cast<Progressive*>(target);
            p.begin = p.bar ? p.bar->percentage() : 0;
            return;
        }
        case OpKind::Animate: {
            auto& an = as<AnimateOp>(op);
            an.sprite = dynamic_cast<Sprite*>(target);
            an.shown = -1;
            return;
        }
        case OpKind::Sequence: {
            // Children start one by one, as their turn comes.
            auto& s = as<SequenceOp>(op);
            s.current = 0;
            s.currentAt = sizeof(SequenceOp);
            h.flag = 0;
            return;
        }
        case OpKind::Spawn:
            for (std::byte* c = op + sizeof(SpawnOp); c < op + h.size; c = after(c)) {
                start(a, c);
                head(c).finishedInSpawn = 0;
            }
            return;
        case OpKind::Repeat: {
            auto& r = as<RepeatOp>(op);
            r.loop = 0;
            if (r.times > 0) {
                start(a, inner<RepeatOp>(op));
            }
            return;
        }
        case OpKind::Ease:
            start(a, inner<EaseOp>(op));
            return;
        case OpKind::RepeatForever:
            restart(a, inner<RepeatForeverOp>(op));
            return;
        case OpKind::Speed:
            restart(a, inner<SpeedOp>(op));
            return;
    }
}

void ActionProgram::restart(Action& a, std::byte* op) {
    if (!isWrapper(head(op).kind)) {
        a.elapsed_ = 0;
        a.firstStep_ = true;
    }
    start(a, op);
}

// --- progress --------------------------------------------------------------------

void ActionProgram::updateRare(Action& a, std::byte* op, double t) {
    OpHead& h = head(op);
    const auto tf = static_cast<float>(t);
    switch (h.kind) {
        case OpKind::Show:
            if (a.target_) {
                a.target_->setVisible(h.flag != 0);
            }
            return;
        case OpKind::Place:
            if (a.target_) {
                a.target_->setPosition(as<PlaceOp>(op).point);
            }
            return;
        case OpKind::Call: {
            std::function<void()>* fn = as<CallOp>(op).fn;
            if (a.target_ && fn && *fn) {
                (*fn)();
            }
            return;
        }
        case OpKind::RemoveSelf:
            if (a.target_) {
                a.target_->removeFromParent();
            }
            return;
        case OpKind::Jump:
            if (a.target_) {
                auto& j = as<JumpOp>(op);
                updateMove(a.target_, j.move, jumpOffset(j, tf));
            }
            return;
        case OpKind::RotateTo:
            if (a.target_) {
                // At the end the angle is exactly the one asked for.
                const auto& r = as<RotateToOp>(op);
                const float angle = tf == 1.0f ? r.end : r.begin + r.turn * tf;
                h.flag ? a.target_->setRotationY(angle) : a.target_->setRotation(angle);
            }
            return;
        case OpKind::RotateBy:
            if (a.target_) {
                const auto& r = as<RotateByOp>(op);
                a.target_->setRotation(r.begin + r.turn * tf);
            }
            return;
        case OpKind::Progress: {
            const auto& p = as<ProgressOp>(op);
            if (p.bar && a.target_) {
                p.bar->setPercentage(lerp(p.begin, p.end, tf));
            }
            return;
        }
        case OpKind::Animate: {
            auto& an = as<AnimateOp>(op);
            if (!an.sprite || !a.target_ || an.frames->empty()) {
                return;
            }
            // Frame i covers [i, i + 1) of the frame count; the end shows the last.
            const std::vector<std::string>& frames = *an.frames;
            const double n = static_cast<double>(frames.size());
            const auto last = static_cast<long>(frames.size()) - 1;
            const long i = std::clamp(static_cast<long>(std::floor(t * n + 1e-9)), 0L, last);
            if (i != an.shown) {
                an.shown = i;
                an.sprite->setTexture(frames[static_cast<std::size_t>(i)]);
            }
            return;
        }
        case OpKind::Spawn:
            updateSpawn(a, op, t);
            return;
        case OpKind::Repeat:
            updateRepeat(a, op, t);
            return;
        case OpKind::Delay:
        case OpKind::Move:
        case OpKind::Scale:
        case OpKind::Fade:
        case OpKind::Sequence:
        case OpKind::Ease:
            update(a, op, t);
            return;
        case OpKind::RepeatForever:
        case OpKind::Speed:
            return;  // open-ended: stepped, never updated
    }
}

// Finishes the children of a sequence whose moment has passed, starts the
// next, and returns the child still under way with its progress in t (null
// when none is, or the action was stopped).
std::byte* ActionProgram::sequenceChild(Action& a, std::byte* op, double& t) {
    OpHead& h = head(op);
    auto& s = as<SequenceOp>(op);
    const bool atEnd = isEnd(t);
    const double now = atEnd ? h.duration : t * h.duration;
    // A child may end or start here, which changes the way down.
    a.pathState_ = Action::Path::Unknown;
    while (a.target_ && s.current < s.count) {
        std::byte* child = op + s.currentAt;
        if (!h.flag) {
            h.flag = 1;
            s.currentEnd = sequenceEnds(op)[s.current];
            start(a, child);
        }
        const OpHead& c = head(child);
        const double end = s.currentEnd;
        // Past the end but not at it is an ease overshooting: the last child
        // follows it instead of finishing.
        const bool overshootingLast = t > 1 && s.current + 1 == s.count && c.duration > 0;
        if (atEnd || (reachedTime(now, end) && !overshootingLast)) {
            update(a, child, 1);
            ++s.current;
            s.currentAt += c.size;
            h.flag = 0;
            continue;
        }
        // A child reached a hair early starts at 0, not a hair before it.
        const double into = now - (end - c.duration);
        t = (s.current > 0 ? std::max(0.0, into) : into) / c.duration;
        return child;
    }
    return nullptr;
}

void ActionProgram::updateSpawn(Action& a, std::byte* op, double t) {
    const OpHead& h = head(op);
    const bool atEnd = isEnd(t);
    const double now = atEnd ? h.duration : t * h.duration;
    for (std::byte* child = op + sizeof(SpawnOp); child < op + h.size; child = after(child)) {
        if (!a.target_) {
            return;
        }
        OpHead& c = head(child);
        if (c.finishedInSpawn) {
            continue;
        }
        const double d = c.duration;
        if (d > 0 && d >= h.duration) {
            // As long as the spawn itself: it follows an ease's overshoot.
            c.finishedInSpawn = atEnd;
            update(a, child, t);
        } else if (atEnd || reachedTime(now, d)) {
            c.finishedInSpawn = 1;
            update(a, child, 1);
        } else {
            update(a, child, now / d);
        }
    }
}

void ActionProgram::updateRepeat(Action& a, std::byte* op, double t) {
    const OpHead& h = head(op);
    auto& r = as<RepeatOp>(op);
    std::byte* in = inner<RepeatOp>(op);
    const double d = head(in).duration;
    const bool atEnd = isEnd(t);
    const double now = atEnd ? h.duration : t * h.duration;
    while (a.target_ && r.loop < r.times) {
        const bool last = r.loop + 1 == r.times;
        if (d > 0 && !atEnd && (last || !reachedTime(now, d * static_cast<double>(r.loop + 1)))) {
            const double into = now - d * static_cast<double>(r.loop);
            update(a, in, (r.loop > 0 ? std::max(0.0, into) : into) / d);
            return;
        }
        update(a, in, 1);
        if (++r.loop < r.times && a.target_) {
            start(a, in);
        }
    }
}

// --- the path to the leaf under way ------------------------------------------------

bool ActionProgram::notePath(Action& a) {
    using Path = Action::Path;
    a.pathState_ = Path::None;
    std::byte* op = program(a);
    if (bytes(a) == 0) {
        return false;
    }
    if (head(op).kind == OpKind::RepeatForever) {
        op = inner<RepeatForeverOp>(op);
    } else if (head(op).kind == OpKind::Speed) {
        return false;
    }
    a.pathDuration_ = head(op).duration;
    if (!(a.pathDuration_ > 0)) {
        return false;
    }
    int levels = 0;
    int sequences = 0;
    int elastic = 0;
    for (;;) {
        const OpHead& h = head(op);
        if (levels == Path::kMaxLevels && (h.kind == OpKind::Sequence || h.kind == OpKind::Ease)) {
            return false;
        }
        switch (h.kind) {
            case OpKind::Sequence: {
                const auto& s = as<SequenceOp>(op);
                std::byte* child = op + s.currentAt;
                const double d = head(child).duration;
                if (!h.flag || sequences == 2 || !(d > 0)) {
                    return false;
                }
                if (sequences++ == 0) {
                    a.pathTop_ = pathSequence(op);
                } else {
                    // The leaf lies after it, and is checked to fit 16 bits.
                    a.pathNextAt_ = static_cast<std::uint16_t>(op - program(a));
                }
                a.pathKinds_[levels++] = s.current > 0 ? Path::Later : Path::First;
                op = child;
                continue;
            }
            case OpKind::Ease:
                // Only the elastic curve reads its period: one such ease
                // is the most a path holds.
                if (static_cast<EaseCurve>(h.flag) == EaseCurve::ElasticOut) {
                    if (elastic++ > 0) {
                        return false;
                    }
                    a.pathPeriod_ = as<EaseOp>(op).period;
                }
                a.pathKinds_[levels++] = static_cast<std::uint8_t>(Path::Ease + h.flag);
                op = inner<EaseOp>(op);
                continue;
            case OpKind::Move:
            case OpKind::Scale:
            case OpKind::Fade:
            case OpKind::Delay: {
                const std::ptrdiff_t at = op - program(a);
                if (at > UINT16_MAX) {
                    return false;
                }
                a.pathLeafAt_ = static_cast<std::uint16_t>(at);
                a.pathLevels_ = static_cast<std::uint8_t>(levels);
                a.pathState_ = Path::Known;
                return true;
            }
            default:
                return false;
        }
    }
}

// --- the clock ---------------------------------------------------------------------

// What is left of a repeat forever's step once its loop has come round:
// the next loop starts at once with the time left over, as often as the step
// covers.
void ActionProgram::loopAgain(Action& a, std::byte* op) {
    std::byte* in = op + sizeof(RepeatForeverOp);
    const double d = head(in).duration;
    // A loop too short to measure runs once per tick instead of forever.
    const bool measurable = d > kTimeEpsilon;
    while (a.target_ && timedDone(a, in)) {
        const double left = a.elapsed_ - d;
        restart(a, in);
        if (!measurable) {
            return;
        }
        // The next loop begins in this very tick, even with nothing left
        // over, so what stands at its start fires on time.
        stepTimed(a, in, std::max(0.0, left));
    }
}

void ActionProgram::stepFaster(Action& a, std::byte* op, double dt) {
    step(a, op + sizeof(SpeedOp), dt * static_cast<double>(as<SpeedOp>(op).factor));
}

}  // namespace engine
