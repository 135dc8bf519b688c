// Composition: sequence, spawn, repeat, repeat forever, speed and eases.
// Each copies the programs of what it is made of into one new block behind
// its own record (action_program.hpp); how they step is in action_step.cpp.
#include "action_program.hpp"

#include <engine/action.hpp>

#include <algorithm>

namespace engine {
namespace {

// Callers that go through around() pass 0 bytes, and the size is filled in there.
OpHead compositeHead(OpKind kind, std::size_t bytes, double duration, std::uint8_t flag = 0) {
    return OpHead{kind, flag, 0, 0, static_cast<std::uint32_t>(bytes), duration};
}

// Null actions count for nothing here and are skipped when copying, so the total matches what is
// written.
std::size_t programBytes(const std::vector<FinitePtr>& actions) {
    std::size_t bytes = 0;
    for (const auto& a : actions) {
        bytes += a ? ActionProgram::bytes(*a) : 0;
    }
    return bytes;
}

// One record followed by the program of one action.
template <class A, class Op>
std::unique_ptr<A> around(Op op, Action& inner) {
    // An ease around a delay takes 24 + 16 = 40 bytes, and the outer size of 40 covers both
    // records. The inner action is left without its callbacks and frame lists, and its own block
    // goes when the caller's pointer does.
    const std::size_t bytes = sizeof(Op) + ActionProgram::bytes(inner);
    op.head.size = static_cast<std::uint32_t>(bytes);
    auto out = ActionProgram::make<A>(bytes);
    std::byte* p = ActionProgram::program(*out);
    ::new (p) Op(op);
    ActionProgram::moveProgram(inner, p + sizeof(Op));
    return out;
}

FinitePtr eased(FinitePtr inner, EaseCurve curve, float period = 0) {
    // Null stays null, so an eased nothing is still skipped by sequence() and spawnAll().
    if (!inner) {
        return inner;
    }
    // An ease bends progress but keeps the inner duration; the curve travels in the head's flag.
    const EaseOp op{
        compositeHead(OpKind::Ease, 0, inner->duration(), static_cast<std::uint8_t>(curve)),
        period};
    return around<FiniteAction>(op, *inner);
}

}  // namespace

FinitePtr sequence(std::vector<FinitePtr> actions) {
    std::uint32_t count = 0;
    double total = 0;
    for (const auto& a : actions) {
        if (a) {
            ++count;
            total += a->duration();
        }
    }
    // The layout is record, children, end times. Delays of 1 and 2 seconds give 40 + 2 * 16 + 2 *
    // 8 = 88 bytes, with the ends 1 and 3 stored from offset 72.
    const std::size_t bytes = sizeof(SequenceOp) + programBytes(actions) + count * sizeof(double);
    auto out = ActionProgram::make<FiniteAction>(bytes);
    std::byte* p = ActionProgram::program(*out);
    ::new (p) SequenceOp{
        // Starts at child 0, which lies directly behind this record.
        compositeHead(OpKind::Sequence, bytes, total), count, 0, sizeof(SequenceOp), 0, 0};
    // Each child with the moment it ends, from the start of the sequence.
    std::byte* at = p + sizeof(SequenceOp);
    auto* ends = reinterpret_cast<double*>(p + bytes - count * sizeof(double));
    double end = 0;
    for (auto& a : actions) {
        if (a) {
            // Adds the same durations in the same order as total above, so the last end equals the
            // sequence's duration without a rounding gap.
            end += a->duration();
            *ends++ = end;
            at = ActionProgram::moveProgram(*a, at);
        }
    }
    return out;
}

FinitePtr spawnAll(std::vector<FinitePtr> actions) {
    double longest = 0;
    for (const auto& a : actions) {
        // Children run side by side, so lengths 1, 3 and 2 make a spawn of 3 seconds.
        longest = std::max(longest, a ? a->duration() : 0);
    }
    const std::size_t bytes = sizeof(SpawnOp) + programBytes(actions);
    auto out = ActionProgram::make<FiniteAction>(bytes);
    std::byte* p = ActionProgram::program(*out);
    ::new (p) SpawnOp{compositeHead(OpKind::Spawn, bytes, longest)};
    std::byte* at = p + sizeof(SpawnOp);
    for (auto& a : actions) {
        if (a) {
            at = ActionProgram::moveProgram(*a, at);
        }
    }
    return out;
}

FinitePtr repeat(FinitePtr action, std::uint32_t times) {
    if (!action) {
        // A null action gives an instant one instead of null, so the result can be used unchecked.
        return delay(0);
    }
    // Half a second repeated 4 times lasts 2 seconds; 0 times lasts 0.
    const RepeatOp op{compositeHead(OpKind::Repeat, 0, action->duration() * times), times, 0};
    return around<FiniteAction>(op, *action);
}

// The result is an ActionPtr, not a FinitePtr, which keeps an endless action out of sequences,
// spawns and eases at compile time. Its duration of 0 means there is no end to state.
ActionPtr repeatForever(FinitePtr action) {
    if (!action) {
        return delay(0);
    }
    return around<Action>(RepeatForeverOp{compositeHead(OpKind::RepeatForever, 0, 0)}, *action);
}

// Takes any action, endless ones included, so the result is not a finite one either.
ActionPtr speed(ActionPtr action, float factor) {
    if (!action) {
        return delay(0);
    }
    return around<Action>(SpeedOp{compositeHead(OpKind::Speed, 0, 0), factor}, *action);
}

// The only ease here that passes a period; the others leave it 0.
FinitePtr easeElasticOut(FinitePtr a, float period) {
    return eased(std::move(a), EaseCurve::ElasticOut, period);
}
FinitePtr easeBackIn(FinitePtr a) {
    return eased(std::move(a), EaseCurve::BackIn);
}
FinitePtr easeBackOut(FinitePtr a) {
    return eased(std::move(a), EaseCurve::BackOut);
}
FinitePtr easeBackInOut(FinitePtr a) {
    return eased(std::move(a), EaseCurve::BackInOut);
}
FinitePtr easeSineOut(FinitePtr a) {
    return eased(std::move(a), EaseCurve::SineOut);
}

}  // namespace engine
