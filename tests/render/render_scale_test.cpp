// The drawing scale follows the main thread's time per frame: a steady run
// over budget lowers it step by step to its floor, a single slow frame moves
// nothing, a frame time between the two thresholds holds it, frames far
// under budget bring it back, never past the screen's own pixels, and a drop
// that does not make frames cheaper is undone.
#include "render_scale.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::RenderScale;

struct Stretch {
    double ms;
    int windows;
    // The frame's cost is ms at the screen's own pixels and goes with the
    // pixels drawn (a GPU that cannot keep up); otherwise ms whatever the
    // scale (a main thread slow for other reasons).
    bool followsPixels = false;
};

struct Case {
    std::string what;
    double floor;
    std::vector<Stretch> stretches;
    double expected;
};

void play(RenderScale& scale, const Stretch& stretch) {
    for (int w = 0; w < stretch.windows; ++w) {
        for (int i = scale.framesToJudge(); i > 0; --i) {
            const double s = stretch.followsPixels ? scale.scale() : 1;
            scale.addFrame(stretch.ms * s * s);
        }
    }
}

TEST(RenderScale, FollowsTheMainThreadsTimePerFrame) {
    const double step = RenderScale::kStep;
    const double phone = 0.75 / 1.75;  // the floor on a 1.75 screen
    const std::vector<Case> cases = {
        {"under budget stays sharp", phone, {{6, 20}}, 1},
        {"a little over budget is one step", phone, {{9, 1}}, step},
        {"two windows are two steps", 0.2, {{9, 1}, {8.05, 1}}, step * step},
        {"a long run stops at the floor", phone, {{300, 20, true}}, phone},
        {"a floor of 1 never lowers", 1, {{30, 20}}, 1},
        {"between the thresholds it holds", phone, {{9, 1}, {5, 20}}, step},
        {"far under budget it comes back", 0.2, {{9, 1}, {8.05, 1}, {1, 1}}, step},
        {"and goes no finer than the screen", 0.2, {{9, 1}, {8.05, 1}, {1, 20}}, 1},
        {"a drop that buys nothing is undone", phone, {{9, 1}, {9, 1}}, 1},
        {"and not tried again while frames stay slow", phone, {{30, 1}, {30, 10}}, 1},
        {"but tried again once they were fast between", phone, {{30, 2}, {1, 1}, {9, 1}}, step},
    };
    for (const Case& c : cases) {
        RenderScale scale(c.floor);
        for (const Stretch& stretch : c.stretches) {
            play(scale, stretch);
        }
        EXPECT_DOUBLE_EQ(scale.scale(), c.expected) << c.what;
    }
}

// Frames far over budget drop in one window to a scale whose frames fit
// (their cost going with the pixels drawn), and stay there.
TEST(RenderScale, FarOverBudgetFitsInOneWindow) {
    for (const double ms : {12.0, 20.0, 40.0}) {
        RenderScale scale(0.1);
        play(scale, {ms, 1});
        const double s = scale.scale();
        EXPECT_LT(s, RenderScale::kStep) << ms << " ms";
        EXPECT_LE(ms * s * s, RenderScale::kBudgetMs) << ms << " ms";
        play(scale, {ms * s * s, 5});
        EXPECT_DOUBLE_EQ(scale.scale(), s) << ms << " ms, then fitting";
    }
}

TEST(RenderScale, OneSlowFrameInAWindowMovesNothing) {
    RenderScale scale(0.5);
    for (int window = 0; window < 3; ++window) {
        std::vector<bool> changed;
        for (int i = scale.framesToJudge(); i > 0; --i) {
            changed.push_back(scale.addFrame(i == 1 ? 200 : 3));
        }
        EXPECT_DOUBLE_EQ(scale.scale(), 1) << "window " << window;
        EXPECT_EQ(changed, std::vector<bool>(changed.size(), false)) << "window " << window;
    }
}

TEST(RenderScale, SaysWhenItChangedAtTheEndOfAWindow) {
    RenderScale scale(0.5);
    // The first judgement comes sooner than the later ones.
    EXPECT_LT(scale.framesToJudge(), RenderScale::kWindow);
    for (int i = scale.framesToJudge(); i > 1; --i) {
        EXPECT_FALSE(scale.addFrame(9)) << i << " frames before the judgement";
    }
    EXPECT_TRUE(scale.addFrame(9));
    EXPECT_DOUBLE_EQ(scale.scale(), RenderScale::kStep);
    EXPECT_EQ(scale.framesToJudge(), RenderScale::kWindow);
    // A floor raised above the scale (the screen became coarser) lifts it.
    scale.setFloor(0.9);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.9);
}

}  // namespace
