// How an action is kept: after the Action header comes its program, one
// record per action of the composition in the order they play (a sequence's
// record, then each of its children's records, then the moments its children
// end). Every record starts with an OpHead that says what it is and how many
// bytes it and everything inside it take, so the record after a child is
// found by adding sizes. The records are plain data: composing actions copies
// them into one new block, and stepping switches on the kind.
//
// A record's layout is kept small on purpose: a tick of a looping sequence
// reads the header, the sequence's record and the record of the child under
// way, a few cache lines in all.
#pragma once

#include "action_time.hpp"

#include <engine/action.hpp>
#include <engine/geometry.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Sprite;

enum class OpKind : std::uint8_t {
    // instant
    Show,
    Place,
    Call,
    RemoveSelf,
    // leaves with a duration
    Delay,
    Move,
    Jump,
    Scale,
    RotateTo,
    RotateBy,
    Fade,
    Progress,
    Animate,
    // finite compositions
    Sequence,
    Spawn,
    Repeat,
    Ease,
    // open-ended wrappers: only ever at the top of a program
    RepeatForever,
    Speed,
};

enum class EaseCurve : std::uint8_t { ElasticOut, BackIn, BackOut, BackInOut, SineOut };

struct OpHead {
    OpKind kind;
    // Move: to a point; Scale: relative; RotateTo: about the vertical axis;
    // Show: visible; Sequence: a child is under way; Ease: the curve.
    std::uint8_t flag = 0;
    // Set by the spawn this record is a child of once the child has finished.
    std::uint8_t finishedInSpawn = 0;
    std::uint8_t unused = 0;
    std::uint32_t size;  // this record and everything inside it, in bytes
    double duration = 0;
};

struct PlaceOp {
    OpHead head;
    Vec2 point;
};
// The callback lives on the heap: it is read only when it fires.
struct CallOp {
    OpHead head;
    std::function<void()>* fn;
};
// Moves and jumps add their own displacement to wherever the node is, so
// that two of them running at once (or a drag during one) add up.
struct MoveOp {
    OpHead head;
    Vec2 arg;  // the end point or the displacement
    Vec2 delta, begin, previous;
};
struct JumpOp {
    MoveOp move;
    float height;
    std::int32_t hops;
};
struct ScaleOp {
    OpHead head;
    Vec2 arg, begin, end;
};
struct RotateToOp {
    OpHead head;
    float end, begin, turn;
};
struct RotateByOp {
    OpHead head;
    float turn, begin;
};
struct FadeOp {
    OpHead head;
    std::int32_t end, begin;
};
struct ProgressOp {
    OpHead head;
    Progressive* bar;
    float end, begin;
};
struct AnimateOp {
    OpHead head;
    std::vector<std::string>* frames;
    Sprite* sprite;
    std::int64_t shown;
};
// Followed by its children, then by the moment each child ends (from the
// start of the sequence), read only when the next child starts.
struct SequenceOp {
    OpHead head;
    std::uint32_t count;
    std::uint32_t current;
    std::uint32_t currentAt;  // offset of child `current` from this record
    std::uint32_t unused = 0;
    double currentEnd;  // when the child under way ends
};
struct SpawnOp {
    OpHead head;
};
struct RepeatOp {
    OpHead head;
    std::uint64_t times, loop;
};
struct EaseOp {
    OpHead head;
    float period;
    std::uint32_t unused = 0;
};
struct RepeatForeverOp {
    OpHead head;
};
struct SpeedOp {
    OpHead head;
    float factor;
    std::uint32_t unused = 0;
};

// Everything that reads or writes an action's program.
struct ActionProgram {
    static constexpr std::size_t kHeaderBytes = (sizeof(FiniteAction) + 15) / 16 * 16;
    static_assert(offsetof(Action, firstStep_) < 64,
                  "what a tick inside a leaf reads of the header fits its first cache line");
    // A tick over many nodes reads a line or two of each block: the fewer
    // lines a block spans, the fewer pages and the less memory it streams.
    static_assert(kHeaderBytes <= 96, "the header stays within a line and a half");

    static std::byte* program(Action& a) { return reinterpret_cast<std::byte*>(&a) + kHeaderBytes; }
    static const std::byte* program(const Action& a) {
        return reinterpret_cast<const std::byte*>(&a) + kHeaderBytes;
    }
    static std::uint32_t bytes(const Action& a) { return a.programBytes_; }

    // A new block with room for a program of the given size; the caller
    // writes the program.
    template <class A>
    static std::unique_ptr<A> make(std::size_t programBytes);
    // A finite action made of one record.
    template <class Op>
    static std::unique_ptr<FiniteAction> leaf(const Op& op) {
        auto a = make<FiniteAction>(sizeof(Op));
        ::new (program(*a)) Op(op);
        return a;
    }
    // Copies a's program to `to` and leaves a empty, so that what the program
    // owns (callbacks, frame lists) now belongs to the copy.
    static std::byte* moveProgram(Action& a, std::byte* to);
    // Frees what the records in [p, p + bytes) own.
    static void release(std::byte* p, std::size_t bytes);

    // Stepping (action_step.cpp). start() reads a record's starting values;
    // restart() also sets the clock back when the record is the timed one.
    static void start(Action& a, std::byte* op);
    static void restart(Action& a, std::byte* op);
    static void update(Action& a, std::byte* op, double t);
    static void step(Action& a, std::byte* op, double dt);
    static bool isDone(const Action& a, const std::byte* op);
    // A tick of `forward` seconds (the step, never below 0) that stays
    // inside the leaf under way, stepped from the action's path with no walk
    // down the program. False, with nothing changed, when the tick would end
    // or start anything, or there is no such leaf: the caller then steps the
    // action the long way.
    static bool stepLeaf(Action& a, double forward);
    // A guess, from the header alone, that such a tick would leave the leaf
    // (the timed record or the first sequence's child under way ending).
    static bool mayLeaveLeaf(const Action& a, double forward) {
        const double elapsed = a.elapsed_ + forward;
        if (reachedTime(elapsed, a.pathDuration_)) {
            return true;
        }
        return a.pathLevels_ > 0 && a.pathKinds_[0] < Action::Path::Ease &&
               elapsed / a.pathDuration_ * a.pathTop_.duration >= a.pathTop_.reachedAt;
    }

private:
    // Notes the way down to the leaf under way; false when there is none
    // a path can hold.
    static bool notePath(Action& a);
    // One sequence on the way down: false when its child under way would
    // end (or the sequence itself would, or be overshot).
    static bool intoChild(const Action::Path::Sequence& s, bool first, double& t);
    static Action::Path::Sequence pathSequence(const std::byte* op);
    // The second sequence on the way down.
    static Action::Path::Sequence nestedSequence(const Action& a);
    static void updateRare(Action& a, std::byte* op, double t);
    static void loopAgain(Action& a, std::byte* op);
    // A speed change's step: its inner action's, with the time scaled.
    static void stepFaster(Action& a, std::byte* op, double dt);
    static bool timedDone(const Action& a, const std::byte* op);
    static void stepTimed(Action& a, std::byte* op, double dt);
    static std::byte* sequenceChild(Action& a, std::byte* op, double& t);
    static void updateSpawn(Action& a, std::byte* op, double t);
    static void updateRepeat(Action& a, std::byte* op, double t);
};

inline OpHead& head(std::byte* op) {
    return *reinterpret_cast<OpHead*>(op);
}
inline const OpHead& head(const std::byte* op) {
    return *reinterpret_cast<const OpHead*>(op);
}
template <class Op>
Op& as(std::byte* op) {
    return *reinterpret_cast<Op*>(op);
}
// The record after this one and everything inside it.
inline std::byte* after(std::byte* op) {
    return op + head(op).size;
}

}  // namespace engine
