// A node's running actions and one-shot schedules, stepped by the director.
//
// Callbacks run from inside these loops may stop every action of their node,
// remove the node, start new actions or arm new calls. So entries are never
// destroyed while the loop runs: stopped actions move to retired_ and dead
// schedules are only marked, then both are swept when the loop is over.
// Anything started or armed during a loop waits for the next tick.
#include "action_step.hpp"
#include "node_schedule.hpp"

#include <engine/action.hpp>
#include <engine/node.hpp>

#include <algorithm>

namespace engine {
namespace {
// One count for starting actions and arming schedules, and the count at
// which the running tick began: anything newer waits for the next tick.
unsigned long long nextSerial = 0;
constexpr unsigned long long kNoFence = ~0ULL;
unsigned long long tickFence = kNoFence;
}  // namespace

void Node::raiseTickFence() {
    tickFence = nextSerial;
}
void Node::lowerTickFence() {
    tickFence = kNoFence;
}

// --- actions --------------------------------------------------------------------

Action* Node::run(std::unique_ptr<Action> action) {
    if (!action) {
        return nullptr;
    }
    Action* raw = action.get();
    raw->startSerial_ = ++nextSerial;
    raw->start(this);
    if (actions_.empty()) {
        tickSetChanged();
    }
    actions_.push_back(std::move(action));
    return raw;
}

void Node::retireActions() {
    for (auto& a : actions_) {
        if (a) {
            a->stop();
            retired_.push_back(std::move(a));
        }
    }
}

void Node::stopAllActions() {
    if (steppingActions_) {
        retireActions();
        actionsToSweep_ = true;
        return;
    }
    for (auto& a : actions_) {
        a->stop();
    }
    actions_.clear();
}

void Node::stopAction(Action* action) {
    auto it =
        std::find_if(actions_.begin(), actions_.end(),
                     [action](const std::unique_ptr<Action>& a) { return a.get() == action; });
    if (it == actions_.end()) {
        return;
    }
    (*it)->stop();
    if (steppingActions_) {
        retired_.push_back(std::move(*it));
        actionsToSweep_ = true;
    } else {
        actions_.erase(it);
    }
}

int Node::numberOfRunningActions() const {
    return static_cast<int>(std::count_if(actions_.begin(), actions_.end(),
                                          [](const auto& a) { return a && !a->isDone(); }));
}

void Node::compactActions() {
    actions_.eraseIf([](const std::unique_ptr<Action>& a) { return !a || a->isDone(); });
    retired_.clear();
    actionsToSweep_ = false;
}

// Inline so that the director's loop over every animated node runs as one
// function: no call per node or per action on the way to the leaf.
[[gnu::always_inline]] inline void Node::stepActionsInline(double dt) {
    if (actions_.empty() || steppingActions_) {
        return;
    }
    steppingActions_ = true;
    const std::size_t present = actions_.size();
    bool anyDone = false;
    for (std::size_t i = 0; i < present; ++i) {
        Action* a = actions_[i].get();
        if (a && a->startSerial_ <= tickFence) {
            std::byte* program = ActionProgram::program(*a);
            ActionProgram::step(*a, program, dt);
            // The step may have stopped (and retired) this very action.
            anyDone = anyDone || actions_[i].get() != a || ActionProgram::isDone(*a, program);
        }
    }
    steppingActions_ = false;
    if (anyDone || actionsToSweep_) {
        compactActions();
    }
}

void Node::stepActions(double dt) {
    stepActionsInline(dt);
}

// Stepping a node reads the node, its list of actions and the action's
// block: the header and the record of the sequence under way, then the
// record of the child under way. Over more nodes than the cache holds, each
// of those is a wait for memory, one after the other; asking for them some
// nodes ahead lets the waits overlap (the block a few nodes later than the
// node, once the node has arrived, and the child's record later still, once
// the header that says where it lies has). Fewer nodes stay in the cache,
// where asking costs more than it saves.
void Node::stepActionsOf(const std::vector<Node*>& nodes, double dt) {
    constexpr std::size_t kManyNodes = 2048;
    constexpr std::size_t kNodeAhead = 48;
    constexpr std::size_t kBlockAhead = 24;
    constexpr std::size_t kChildAhead = 12;
    constexpr int kLine = 64;
    const std::size_t count = nodes.size();
    if (count < kManyNodes) {
        for (Node* n : nodes) {
            if (n->running_) {
                n->stepActionsInline(dt);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kNodeAhead < count) {
            const char* node = reinterpret_cast<const char*>(nodes[i + kNodeAhead]);
            __builtin_prefetch(node);
            __builtin_prefetch(node + kLine);
        }
        if (i + kBlockAhead < count) {
            const Node* n = nodes[i + kBlockAhead];
            if (const Action* a = n->actions_.empty() ? nullptr : n->actions_.front().get()) {
                const char* block = reinterpret_cast<const char*>(a);
                __builtin_prefetch(block);
                __builtin_prefetch(block + kLine);
            }
        }
        if (i + kChildAhead < count) {
            const ActionList& actions = nodes[i + kChildAhead]->actions_;
            if (const Action* a = actions.empty() ? nullptr : actions.front().get();
                a && a->aheadAt_ != 0) {
                const char* child =
                    reinterpret_cast<const char*>(ActionProgram::program(*a)) + a->aheadAt_;
                __builtin_prefetch(child);
                __builtin_prefetch(child + kLine - 8);
            }
        }
        if (nodes[i]->running_) {
            nodes[i]->stepActionsInline(dt);
        }
    }
}

// --- one-shot schedules -------------------------------------------------------------

void Node::scheduleOnce(std::string key, float delay, std::function<void()> fn) {
    for (Schedule& s : schedules_) {
        if (!s.dead && s.key == key) {
            s.delay = delay;
            s.elapsed = 0;
            s.fn = std::move(fn);
            s.serial = ++nextSerial;
            return;
        }
    }
    if (schedules_.empty()) {
        tickSetChanged();
    }
    schedules_.push_back(Schedule{std::move(key), delay, 0, std::move(fn), ++nextSerial});
}

void Node::unschedule(std::string_view key) {
    for (Schedule& s : schedules_) {
        if (!s.dead && s.key == key) {
            s.dead = true;
            s.fn = nullptr;
            schedulesToSweep_ = true;
        }
    }
    if (!steppingSchedules_) {
        std::erase_if(schedules_, [](const Schedule& s) { return s.dead; });
        schedulesToSweep_ = false;
    }
}

bool Node::isScheduled(std::string_view key) const {
    return std::any_of(schedules_.begin(), schedules_.end(),
                       [key](const Schedule& s) { return !s.dead && s.key == key; });
}

void Node::cancelSchedules() {
    for (Schedule& s : schedules_) {
        s.dead = true;
        s.fn = nullptr;
    }
    if (steppingSchedules_) {
        schedulesToSweep_ = true;
    } else {
        schedules_.clear();
    }
}

void Node::stepSchedules(double dt) {
    if (schedules_.empty() || steppingSchedules_) {
        return;
    }
    steppingSchedules_ = true;
    const unsigned long long armedBefore = std::min(nextSerial, tickFence);
    for (std::size_t i = 0; i < schedules_.size(); ++i) {
        Schedule& s = schedules_[i];
        if (s.dead || s.serial > armedBefore) {
            continue;
        }
        s.elapsed += dt;
        if (!reachedTime(s.elapsed, s.delay)) {
            continue;
        }
        // The call may re-arm its own key or arm others (the vector may
        // grow), so it runs from a local and the entry is not touched after.
        std::function<void()> fn = std::move(s.fn);
        s.fn = nullptr;
        s.dead = true;
        schedulesToSweep_ = true;
        if (fn) {
            fn();
        }
    }
    steppingSchedules_ = false;
    if (schedulesToSweep_) {
        std::erase_if(schedules_, [](const Schedule& s) { return s.dead; });
        schedulesToSweep_ = false;
    }
}

}  // namespace engine
