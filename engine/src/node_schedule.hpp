// A node's pending one-shot call (shared by the node's tree and timing code).
#pragma once

#include <engine/node.hpp>

#include <functional>
#include <string>

namespace engine {

struct Node::Schedule {
    std::string key;
    double delay = 0;
    double elapsed = 0;
    std::function<void()> fn;
    // Arming order: a call armed while schedules are stepped waits a tick.
    unsigned long long serial = 0;
    bool dead = false;
};

}  // namespace engine
