// The director's flat list of running actions: every action of every node it
// ticks, in the order the nodes tick and, for each node, the order its
// actions were started. A tick goes down the list once, and most entries
// step the leaf under way (ActionProgram::stepLeaf) without walking their
// node's bookkeeping or their program; the first entry of a node that would
// end or start anything steps that node's remaining actions exactly as
// Node::stepActions does, callbacks and sweeping included.
//
// The list is made again at the start of a tick when the tree or what its
// nodes run has changed. An action that leaves its node's list in the
// middle of a tick (stopped, finished, or gone with its node) is forgotten
// at once, so the list never steps it and never reads its block again.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

struct ActionTicker {
    // Lists the actions of these nodes (in this order) when they may have
    // changed since the last call; nodesChanged says the nodes themselves did.
    static void collect(const std::vector<Node*>& nodes, bool nodesChanged);
    // Steps every listed action of every node that is running.
    static void step(double dt);
    // Forgets every action (the director's scenes went).
    static void clear();
    // A node started an action: the list is made again before the next tick.
    static void actionsChanged();
    // The action left its node's list: the list no longer steps it.
    static void forget(Action& action);

    struct Entry;

private:
    template <bool kReadAhead>
    static void stepAll(double dt);
    static void stepTheLongWay(Node& node, std::size_t from, std::size_t end, double dt);
    static void readAhead(const Entry* at, const Entry* last, double forward);
};

}  // namespace engine
