// The director's flat list of running actions (see action_ticker.hpp).
#include "action_ticker.hpp"

#include "action_step.hpp"

#include <engine/action.hpp>
#include <engine/node.hpp>

#include <algorithm>

namespace engine {
namespace {

constexpr std::uint32_t kNoSlot = ~0U;

}  // namespace

struct ActionTicker::Entry {
    Node* node;      // whose list holds the action
    Action* action;  // null once it has left that list
    // One past the node's last entry: a node's entries lie together.
    std::uint32_t nodeEnd;
};

namespace {

// Never destroyed: the director, and the actions its scenes still hold,
// may go after every other static object when the program ends.
std::vector<ActionTicker::Entry>& theList() {
    static auto* list = new std::vector<ActionTicker::Entry>();
    return *list;
}
std::uint64_t actionsVersion = 0;
std::uint64_t listedVersion = ~0ULL;

}  // namespace

void ActionTicker::actionsChanged() {
    ++actionsVersion;
}

void ActionTicker::forget(Action& action) {
    std::vector<Entry>& entries = theList();
    if (action.tickSlot_ != kNoSlot) {
        entries[action.tickSlot_].action = nullptr;
        action.tickSlot_ = kNoSlot;
    }
}

void ActionTicker::clear() {
    std::vector<Entry>& entries = theList();
    for (Entry& e : entries) {
        if (e.action) {
            e.action->tickSlot_ = kNoSlot;
        }
    }
    entries.clear();
    listedVersion = ~0ULL;
}

void ActionTicker::collect(const std::vector<Node*>& nodes, bool nodesChanged) {
    std::vector<Entry>& entries = theList();
    if (!nodesChanged && listedVersion == actionsVersion) {
        return;
    }
    clear();
    for (Node* node : nodes) {
        const std::size_t first = entries.size();
        for (auto& action : node->actions_) {
            if (action) {
                action->tickSlot_ = static_cast<std::uint32_t>(entries.size());
                entries.push_back({node, action.get(), 0});
            }
        }
        for (std::size_t i = first; i < entries.size(); ++i) {
            entries[i].nodeEnd = static_cast<std::uint32_t>(entries.size());
        }
    }
    listedVersion = actionsVersion;
}

// Over more entries than the cache holds, each node, action header (its
// first line) and leaf is a wait for memory. The entries themselves come in
// order, so the node and the header are asked for some entries ahead, and
// the leaf later, once the header that says where it lies has arrived. An
// action whose tick will leave its leaf is stepped the long way, which
// reads much of its block: that is asked for too. Fewer entries stay in the
// cache, where asking costs more than it saves.
[[gnu::always_inline]] inline void ActionTicker::readAhead(const Entry* at, const Entry* last,
                                                           double forward) {
    constexpr std::ptrdiff_t kNodeAhead = 32;
    constexpr std::ptrdiff_t kLeafAhead = 12;
    constexpr std::size_t kLine = 64;
    constexpr std::size_t kMostLines = 8;
    if (last - at > kNodeAhead) {
        const Entry& e = at[kNodeAhead];
        __builtin_prefetch(e.node);
        __builtin_prefetch(e.action);
    }
    if (last - at > kLeafAhead) {
        const Action* a = at[kLeafAhead].action;
        if (a == nullptr) {
            return;
        }
        const char* block = reinterpret_cast<const char*>(a);
        if (a->pathState_ == Action::Path::Known && !ActionProgram::mayLeaveLeaf(*a, forward)) {
            const char* leaf = block + ActionProgram::kHeaderBytes + a->pathLeafAt_;
            __builtin_prefetch(leaf);
            __builtin_prefetch(leaf + sizeof(MoveOp) - 1);
            return;
        }
        const std::size_t bytes = ActionProgram::kHeaderBytes + ActionProgram::bytes(*a);
        for (std::size_t line = 1; line < kMostLines && line * kLine < bytes; ++line) {
            __builtin_prefetch(block + line * kLine);
        }
    }
}

template <bool kReadAhead>
void ActionTicker::stepAll(double dt) {
    std::vector<Entry>& entries = theList();
    // Only code of the game, run on the long way, can change the list: by
    // stopping actions, which clears their entries in place, or by
    // resetting the director, which empties it.
    const Entry* const first = entries.data();
    const std::size_t count = entries.size();
    const Entry* const last = first + count;
    const double forward = std::max(0.0, dt);
    const Entry* nodeEnd = first;  // one past the entries of the node under way
    for (const Entry* e = first; e < last; ++e) {
        if constexpr (kReadAhead) {
            readAhead(e, last, forward);
        }
        if (e >= nodeEnd) {
            // A node's first entry. As the node's own loop: checked once,
            // before its first action.
            nodeEnd = first + e->nodeEnd;
            const Node& node = *e->node;
            if (!node.running_ || node.steppingActions_) {
                e = nodeEnd - 1;
                continue;
            }
        }
        Action* a = e->action;
        if (a && !ActionProgram::stepLeaf(*a, forward)) {
            stepTheLongWay(*e->node, static_cast<std::size_t>(e - first), e->nodeEnd, dt);
            if (entries.data() != first || entries.size() != count) {
                return;  // the director was reset from a callback
            }
            e = nodeEnd - 1;
        }
    }
}

void ActionTicker::step(double dt) {
    std::vector<Entry>& entries = theList();
    constexpr std::size_t kManyEntries = 2048;
    if (entries.size() >= kManyEntries) {
        stepAll<true>(dt);
    } else {
        stepAll<false>(dt);
    }
}

// The rest of the node's actions, from the first one whose tick ends or
// starts something, as Node::stepActions steps them. The ones before it only
// moved inside their leaves: nothing of theirs finished, and no code of the
// game ran.
void ActionTicker::stepTheLongWay(Node& node, std::size_t from, std::size_t end, double dt) {
    std::vector<Entry>& entries = theList();
    node.steppingActions_ = true;
    bool anyDone = false;
    for (std::size_t i = from; i < end && i < entries.size(); ++i) {
        Action* a = entries[i].action;
        if (a == nullptr) {
            continue;
        }
        std::byte* program = ActionProgram::program(*a);
        ActionProgram::step(*a, program, dt);
        // The step may have stopped (and retired) this very action.
        anyDone = anyDone || entries[i].action != a || ActionProgram::isDone(*a, program);
    }
    node.steppingActions_ = false;
    if (anyDone || node.actionsToSweep_) {
        node.compactActions();
    }
}

}  // namespace engine
