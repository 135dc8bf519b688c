// The blocks actions are carved from go back once nothing in them lives,
// however the actions' lifetimes interleave.
#include "action_arena.hpp"

#include <engine/action.hpp>
#include <engine/director.hpp>
#include <engine/node.hpp>

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace engine;

FinitePtr loop(int i) {
    return seq(easeSineOut(moveBy(0.5, {float(i), 0})), scaleTo(0.25, 1.2f), fadeTo(0.25, 128),
               delay(0.1), call([] {}));
}

TEST(ActionArena, BlocksGoBackWhenTheirLastActionDoes) {
    Director::instance().reset();
    const std::size_t before = arena::blocksInUse();
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < 5000; ++i) {
        nodes.push_back(Node::create());
        nodes.back()->run(repeatForever(loop(i)));
    }
    const std::size_t full = arena::blocksInUse();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(full, before + 10) << "5000 sequences take many blocks";
#endif
    // Every other node goes, then all but the last: the blocks of the
    // survivors stay, the rest go back (but for the block being carved and
    // one kept for the next burst).
    for (std::size_t i = 0; i < nodes.size(); i += 2) {
        nodes[i].reset();
    }
    EXPECT_LE(arena::blocksInUse(), full);
    nodes.erase(nodes.begin(), nodes.end() - 1);
    EXPECT_LE(arena::blocksInUse(), before + 3);
    nodes.back()->stepActions(0.3);
    EXPECT_NEAR(nodes.back()->position().x, 4999 * std::sin(0.6f * 1.5707964f), 1e-2);
    nodes.clear();
    EXPECT_LE(arena::blocksInUse(), before + 2);
}

}  // namespace
