// What stepping an action does on every tick of every animated
// node, inline so that a tick over many nodes runs as one loop: the clock,
// the walk down a sequence to the child under way, eases, moves, scales and
// fades. Everything rarer (a child finishing, callbacks, spawns, repeats,
// frames) is in action_step.cpp.
#pragma once

#include "action_program.hpp"
#include "action_time.hpp"

#include <engine/ease.hpp>
#include <engine/node.hpp>

#include <algorithm>

namespace engine {
namespace stepping {

inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Every path that ends an action hands on exactly 1; an ease may pass more
// than 1 on the way (overshoot), which is not the end.
inline bool isEnd(double t) {
    return t == 1.0;
}

// The period is read only by the elastic curve.
inline float eased(EaseCurve curve, const float& period, float t) {
    switch (curve) {
        case EaseCurve::ElasticOut:
            return ease::elasticOut(t, period);
        case EaseCurve::BackIn:
            return ease::backIn(t);
        case EaseCurve::BackOut:
            return ease::backOut(t);
        case EaseCurve::BackInOut:
            return ease::backInOut(t);
        case EaseCurve::SineOut:
            return ease::sineOut(t);
    }
    return t;
}

// The record inside a one-child record (repeat, ease, the wrappers).
template <class Op>
std::byte* inner(std::byte* op) {
    return op + sizeof(Op);
}

// Moves and jumps add their own displacement to wherever the node is.
inline void updateMove(Node* target, MoveOp& m, Vec2 offset) {
    m.begin += target->position() - m.previous;
    m.previous = m.begin + offset;
    target->setPosition(m.previous);
}

}  // namespace stepping

// Walks down from op to the leaf under way, handing each level's progress
// to the next, and updates it: one loop, no call on the way down. The leaves
// a looping animation spends its ticks in are handled here; the rest
// (callbacks, frames, spawns...) in updateRare, out of the way.
[[gnu::always_inline]] inline void ActionProgram::update(Action& a, std::byte* op, double t) {
    for (;;) {
        OpHead& h = head(op);
        // Leaves work in single precision; compositions keep double
        // precision so that the loop boundaries of a long repeat stay exact.
        const auto tf = static_cast<float>(t);
        switch (h.kind) {
            case OpKind::Delay:
                return;
            case OpKind::Move:
                if (a.target_) {
                    auto& m = as<MoveOp>(op);
                    stepping::updateMove(a.target_, m, m.delta * tf);
                }
                return;
            case OpKind::Scale:
                if (a.target_) {
                    const auto& s = as<ScaleOp>(op);
                    a.target_->setScale(stepping::lerp(s.begin.x, s.end.x, tf),
                                        stepping::lerp(s.begin.y, s.end.y, tf));
                }
                return;
            case OpKind::Fade:
                if (a.target_) {
                    const auto& f = as<FadeOp>(op);
                    a.target_->setOpacity(roundHalfAway(stepping::lerp(
                        static_cast<float>(f.begin), static_cast<float>(f.end), tf)));
                }
                return;
            case OpKind::Sequence: {
                // Most ticks fall inside the child under way.
                const auto& s = as<SequenceOp>(op);
                if (h.flag && t < 1.0 && a.target_) {
                    const double now = t * h.duration;
                    if (!reachedTime(now, s.currentEnd)) {
                        std::byte* child = op + s.currentAt;
                        const double d = head(child).duration;
                        // A child reached a hair early starts at 0, not a hair
                        // before it.
                        const double into = now - (s.currentEnd - d);
                        t = (s.current > 0 ? std::max(0.0, into) : into) / d;
                        op = child;
                        continue;
                    }
                }
                std::byte* child = sequenceChild(a, op, t);
                if (child == nullptr) {
                    return;
                }
                op = child;
                continue;
            }
            case OpKind::Ease: {
                const auto& e = as<EaseOp>(op);
                const auto curve = static_cast<EaseCurve>(h.flag);
                t = t >= 1 ? 1.0 : static_cast<double>(stepping::eased(curve, e.period, tf));
                op = stepping::inner<EaseOp>(op);
                continue;
            }
            default:
                updateRare(a, op, t);
                return;
        }
    }
}

// The timed record of the program: a finite record with the action's clock.
inline bool ActionProgram::timedDone(const Action& a, const std::byte* op) {
    return !a.firstStep_ && reachedTime(a.elapsed_, head(op).duration);
}

[[gnu::always_inline]] inline void ActionProgram::stepTimed(Action& a, std::byte* op, double dt) {
    if (timedDone(a, op)) {
        return;
    }
    const double d = head(op).duration;
    a.firstStep_ = false;
    a.elapsed_ += std::max(0.0, dt);
    update(a, op, reachedTime(a.elapsed_, d) ? 1.0 : a.elapsed_ / d);
}

[[gnu::always_inline]] inline void ActionProgram::step(Action& a, std::byte* op, double dt) {
    switch (head(op).kind) {
        case OpKind::RepeatForever: {
            std::byte* in = stepping::inner<RepeatForeverOp>(op);
            stepTimed(a, in, dt);
            if (a.target_ && timedDone(a, in)) {
                loopAgain(a, op);
            }
            return;
        }
        case OpKind::Speed:
            stepFaster(a, op, dt);
            return;
        default:
            stepTimed(a, op, dt);
            return;
    }
}

[[gnu::always_inline]] inline bool ActionProgram::intoChild(const Action::Path::Sequence& s,
                                                            bool first, double& t) {
    if (!(t < 1.0)) {
        return false;
    }
    const double now = t * s.duration;
    if (now >= s.reachedAt) {
        return false;
    }
    const double into = now - s.begin;
    t = (first ? into : std::max(0.0, into)) / s.length;
    return true;
}

// The numbers of a sequence on the way down, from its record: those
// update() works out on its way through it.
inline Action::Path::Sequence ActionProgram::pathSequence(const std::byte* op) {
    const auto& s = *reinterpret_cast<const SequenceOp*>(op);
    const double d = head(op + s.currentAt).duration;
    return {head(op).duration, s.currentEnd - kTimeEpsilon, s.currentEnd - d, d};
}

inline Action::Path::Sequence ActionProgram::nestedSequence(const Action& a) {
    return pathSequence(program(a) + a.pathNextAt_);
}

[[gnu::always_inline]] inline bool ActionProgram::stepLeaf(Action& a, double forward) {
    using Path = Action::Path;
    if (a.pathState_ != Path::Known && (a.pathState_ == Path::None || !notePath(a))) {
        return false;
    }
    Node* target = a.target_;
    if (target == nullptr) {
        return false;
    }
    // The same steps, in the same arithmetic, as stepTimed and update take
    // on their way down; every check that would lead elsewhere gives up
    // before anything is written.
    const double elapsed = a.elapsed_ + forward;
    if (reachedTime(elapsed, a.pathDuration_)) {
        return false;
    }
    double t = elapsed / a.pathDuration_;
    const Path::Sequence* sequence = &a.pathTop_;
    Path::Sequence nested;
    for (int level = 0; level < a.pathLevels_; ++level) {
        const std::uint8_t kind = a.pathKinds_[level];
        if (kind >= Path::Ease) {
            if (t >= 1) {
                t = 1.0;
            } else {
                t = static_cast<double>(stepping::eased(static_cast<EaseCurve>(kind - Path::Ease),
                                                        a.pathPeriod_, static_cast<float>(t)));
            }
        } else {
            if (sequence == nullptr) {
                nested = nestedSequence(a);
                sequence = &nested;
            }
            if (!intoChild(*sequence, kind == Path::First, t)) {
                return false;
            }
            sequence = nullptr;  // the next one is read from its record
        }
    }
    a.firstStep_ = false;
    a.elapsed_ = elapsed;
    std::byte* leaf = program(a) + a.pathLeafAt_;
    const auto tf = static_cast<float>(t);
    switch (head(leaf).kind) {
        case OpKind::Move: {
            auto& m = as<MoveOp>(leaf);
            stepping::updateMove(target, m, m.delta * tf);
            break;
        }
        case OpKind::Scale: {
            const auto& s = as<ScaleOp>(leaf);
            target->setScale(stepping::lerp(s.begin.x, s.end.x, tf),
                             stepping::lerp(s.begin.y, s.end.y, tf));
            break;
        }
        case OpKind::Fade: {
            const auto& f = as<FadeOp>(leaf);
            target->setOpacity(roundHalfAway(
                stepping::lerp(static_cast<float>(f.begin), static_cast<float>(f.end), tf)));
            break;
        }
        default:  // a delay
            break;
    }
    return true;
}

inline bool ActionProgram::isDone(const Action& a, const std::byte* op) {
    switch (head(op).kind) {
        case OpKind::RepeatForever:
            return false;
        case OpKind::Speed:
            return isDone(a, op + sizeof(SpeedOp));
        default:
            return timedDone(a, op);
    }
}

}  // namespace engine
