// A node's running actions and one-shot schedules, stepped by the director.
//
// Callbacks run from inside these loops may stop every action of their node,
// remove the node, start new actions or arm new calls. So entries are never
// destroyed while the loop runs: stopped actions move to retired_ and dead
// schedules are only marked, then both are swept when the loop is over.
// Anything started or armed during a loop waits for the next tick.
#include "action_step.hpp"
#include "action_ticker.hpp"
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
    ActionTicker::actionsChanged();
    actions_.push_back(std::move(action));
    return raw;
}

void Node::retireActions() {
    for (auto& a : actions_) {
        if (a) {
            a->stop();
            ActionTicker::forget(*a);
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
        ActionTicker::forget(**it);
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

// The director steps the nodes it ticks through ActionTicker, which does
// what this does, in the same order, with a shorter way for most ticks.
void Node::stepActions(double dt) {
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
