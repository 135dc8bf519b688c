// The action's block (header and program), what its records own, and the
// instant actions.
#include "action_arena.hpp"
#include "action_step.hpp"
#include "action_ticker.hpp"

#include <engine/action.hpp>
#include <engine/node.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

// Calls f on the record at op and on every record inside it, in order.
template <class F>
void forEachRecord(std::byte* op, F&& f) {
    // f sees a record before those inside it, and must leave its kind, size and count alone: the
    // walk reads them afterwards.
    f(op);
    const OpHead& h = head(op);
    switch (h.kind) {
        case OpKind::Sequence: {
            // Children are counted rather than walked up to the record's size, because the table
            // of end times lies behind the last one and would be misread as a record.
            std::byte* child = op + sizeof(SequenceOp);
            for (std::uint32_t i = 0; i < as<SequenceOp>(op).count; ++i) {
                forEachRecord(child, f);
                child = after(child);
            }
            return;
        }
        case OpKind::Spawn:
            // A spawn has nothing behind its children, so its size alone bounds the walk; an empty
            // spawn is just its own record and the loop never runs.
            for (std::byte* child = op + sizeof(SpawnOp); child < op + h.size;
                 child = after(child)) {
                forEachRecord(child, f);
            }
            return;
        case OpKind::Repeat:
            forEachRecord(op + sizeof(RepeatOp), f);
            return;
        case OpKind::Ease:
            forEachRecord(op + sizeof(EaseOp), f);
            return;
        case OpKind::RepeatForever:
            forEachRecord(op + sizeof(RepeatForeverOp), f);
            return;
        case OpKind::Speed:
            forEachRecord(op + sizeof(SpeedOp), f);
            return;
        default:
            return;
    }
}

}  // namespace

template <class A>
std::unique_ptr<A> ActionProgram::make(std::size_t programBytes) {
    // The program's length and each record's size are kept in 32 bits.
    if (programBytes > UINT32_MAX) {
        throw std::length_error("action too large");
    }
    // Header and program share one allocation. The offset is the same for Action and FiniteAction,
    // so program() needs no knowledge of which it is given. The caller has to write a complete
    // program before the action is destroyed, since the destructor walks it.
    void* memory = arena::allocate(kHeaderBytes + programBytes);
    A* a = ::new (memory) A();
    a->programBytes_ = static_cast<std::uint32_t>(programBytes);
    return std::unique_ptr<A>(a);
}
// The template's body is visible only here, so the two forms that leaf() and the compositions use
// are instantiated explicitly.
template std::unique_ptr<Action> ActionProgram::make<Action>(std::size_t);
template std::unique_ptr<FiniteAction> ActionProgram::make<FiniteAction>(std::size_t);

// A plain byte copy is enough because records refer to their children by size and offset, not by
// address. Returns the place just behind the copy, where the next child goes.
std::byte* ActionProgram::moveProgram(Action& a, std::byte* to) {
    std::memcpy(to, program(a), a.programBytes_);
    // An empty program has no first record to read.
    if (a.programBytes_ > 0) {
        forEachRecord(program(a), [](std::byte* op) {
            if (head(op).kind == OpKind::Call) {
                // Both copies hold the same pointer at this point; clearing the source's leaves
                // one owner, and the source's destructor then deletes null, which does nothing.
                as<CallOp>(op).fn = nullptr;
            } else if (head(op).kind == OpKind::Animate) {
                as<AnimateOp>(op).frames = nullptr;
            }
        });
    }
    return to + a.programBytes_;
}

void ActionProgram::release(std::byte* p, std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    forEachRecord(p, [](std::byte* op) {
        if (head(op).kind == OpKind::Call) {
            delete as<CallOp>(op).fn;
        } else if (head(op).kind == OpKind::Animate) {
            delete as<AnimateOp>(op).frames;
        }
    });
}

Action::~Action() {
    ActionTicker::forget(*this);
    ActionProgram::release(ActionProgram::program(*this), programBytes_);
}

// A destroying delete has to run the destructor itself. The size is read first, while the object
// is still alive, and must equal what make() asked for: the arena decides from it whether the
// memory came from a shared block or from the heap.
void Action::operator delete(Action* action, std::destroying_delete_t) {
    const std::size_t bytes = ActionProgram::kHeaderBytes + action->programBytes_;
    action->~Action();
    arena::release(action, bytes);
}

void Action::start(Node* target) {
    // Set before the restart, which reads starting values from the node.
    target_ = target;
    ActionProgram::restart(*this, ActionProgram::program(*this));
}

void Action::step(double dt) {
    ActionProgram::step(*this, ActionProgram::program(*this), dt);
}

bool Action::isDone() const {
    return ActionProgram::isDone(*this, ActionProgram::program(*this));
}

// A stopped action forgets its node; every level of its program checks this
// after each child, so nothing more fires once a callback has stopped it.
void Action::stop() {
    target_ = nullptr;
}

// The first record encloses the rest, so its duration is that of the whole composition.
double FiniteAction::duration() const {
    return head(ActionProgram::program(*this)).duration;
}

double FiniteAction::elapsed() const {
    return elapsed_;
}

// --- instant ------------------------------------------------------------------
// Instant actions fire each time they are updated; the compositions update
// them exactly once per run, when their moment is reached.

namespace {
OpHead leafHead(OpKind kind, std::size_t bytes, double duration = 0) {
    // A negative duration becomes 0.
    return OpHead{kind, 0, 0, 0, static_cast<std::uint32_t>(bytes), std::max(0.0, duration)};
}
}  // namespace

FinitePtr show() {
    OpHead h = leafHead(OpKind::Show, sizeof(OpHead));
    // Showing and hiding share one kind; the flag is 1 to show and stays 0 to hide.
    h.flag = 1;
    return ActionProgram::leaf(h);
}
FinitePtr hide() {
    return ActionProgram::leaf(leafHead(OpKind::Show, sizeof(OpHead)));
}
FinitePtr place(Vec2 p) {
    return ActionProgram::leaf(PlaceOp{leafHead(OpKind::Place, sizeof(PlaceOp)), p});
}
FinitePtr call(std::function<void()> fn) {
    // held owns the callback while leaf() allocates, so a throw there does not leak it. Once the
    // record exists it is the owner, and ActionProgram::release deletes the callback.
    auto held = std::make_unique<std::function<void()>>(std::move(fn));
    FinitePtr a = ActionProgram::leaf(CallOp{leafHead(OpKind::Call, sizeof(CallOp)), held.get()});
    held.release();
    return a;
}
FinitePtr removeSelf() {
    return ActionProgram::leaf(leafHead(OpKind::RemoveSelf, sizeof(OpHead)));
}
FinitePtr delay(double seconds) {
    return ActionProgram::leaf(leafHead(OpKind::Delay, sizeof(OpHead), seconds));
}

}  // namespace engine
