// The drawing scale follows the main thread's time per frame: a steady run
// over budget lowers it step by step to its floor, a single slow frame moves
// nothing, a frame time between the two thresholds holds it, and frames far
// under budget bring it back, never past the screen's own pixels.
#include "render_scale.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::RenderScale;

struct Stretch {
    double ms;
    int windows;
};

struct Case {
    std::string what;
    double floor;
    std::vector<Stretch> stretches;
    double expected;
};

void play(RenderScale& scale, const Stretch& stretch) {
    for (int w = 0; w < stretch.windows; ++w) {
        for (int i = 0; i < RenderScale::kWindow; ++i) {
            scale.addFrame(stretch.ms);
        }
    }
}

TEST(RenderScale, FollowsTheMainThreadsTimePerFrame) {
    const double step = RenderScale::kStep;
    const double phone = 1 / 1.75;  // one drawn pixel per CSS pixel on a 1.75 screen
    const std::vector<Case> cases = {
        {"under budget stays sharp", phone, {{6, 20}}, 1},
        {"one window over budget is one step", phone, {{14, 1}}, step},
        {"two windows are two steps", 0.5, {{14, 2}}, step * step},
        {"a long run stops at the floor", phone, {{30, 20}}, phone},
        {"a floor of 1 never lowers", 1, {{30, 20}}, 1},
        {"between the thresholds it holds", phone, {{14, 1}, {5, 20}}, step},
        {"far under budget it comes back", 0.5, {{14, 2}, {1, 1}}, step},
        {"and goes no finer than the screen", 0.5, {{14, 2}, {1, 20}}, 1},
    };
    for (const Case& c : cases) {
        RenderScale scale(c.floor);
        for (const Stretch& stretch : c.stretches) {
            play(scale, stretch);
        }
        EXPECT_DOUBLE_EQ(scale.scale(), c.expected) << c.what;
    }
}

TEST(RenderScale, OneSlowFrameInAWindowMovesNothing) {
    RenderScale scale(0.5);
    std::vector<bool> changed;
    for (int i = 0; i < RenderScale::kWindow; ++i) {
        changed.push_back(scale.addFrame(i == 0 ? 200 : 3));
    }
    EXPECT_DOUBLE_EQ(scale.scale(), 1);
    EXPECT_EQ(changed, std::vector<bool>(RenderScale::kWindow, false));
}

TEST(RenderScale, SaysWhenItChangedAtTheEndOfAWindow) {
    RenderScale scale(0.5);
    for (int i = 0; i + 1 < RenderScale::kWindow; ++i) {
        EXPECT_FALSE(scale.addFrame(20)) << "frame " << i;
    }
    EXPECT_TRUE(scale.addFrame(20));
    EXPECT_DOUBLE_EQ(scale.scale(), RenderScale::kStep);
    // A floor raised above the scale (the screen became coarser) lifts it.
    scale.setFloor(0.9);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.9);
}

}  // namespace
