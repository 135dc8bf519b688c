// Bar progress timers: which part of the image each fill direction shows, how
// the percentage is held in range, and that the bar behaves as a node.
#include "draw_recorder.hpp"
#include "tests/support/harness.hpp"

#include <engine/action.hpp>
#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Checks a bar at three levels: the rectangle it says is visible, the quad it draws, and its
// behaviour as a node with a child and an action. The first test needs no harness, because
// visibleRect() follows from size, midpoint, rate and percentage alone. The others draw into a
// recorder or run time through the harness. bar() wraps an image-less sprite of the given size,
// and the timer takes ownership of it.
std::unique_ptr<ProgressTimer> bar(Size size) {
    auto fill = Sprite::create();
    fill->setContentSize(size);
    return ProgressTimer::create(std::move(fill));
}

struct GeometryCase {
    const char* name;
    Vec2 midpoint;
    // The share of each axis that the percentage controls: 1 is the whole side, 0 leaves that side
    // fully shown.
    Vec2 rate;
    float percentage;
    Rect visible;  // on a 200 x 50 bar
};

// The share shown on an axis is 1 - rate + rate * percentage / 100, placed around the midpoint.
// Rate 0.5 at 50 % shows 0.75 of 200, which is 150. From the centre, 50 % shows 100 of 200 and
// starts at 100 - 0.5 * 100 = 50.
const GeometryCase kGeometry[] = {
    {"left to right", {0, 0.5f}, {1, 0}, 25, {0, 0, 50, 50}},
    {"right to left", {1, 0.5f}, {1, 0}, 25, {150, 0, 50, 50}},
    {"bottom to top", {0.5f, 0}, {0, 1}, 40, {0, 0, 200, 20}},
    {"top to bottom", {0.5f, 1}, {0, 1}, 40, {0, 30, 200, 20}},
    {"centre out sideways", {0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 50}},
    {"centre out both ways", {0.5f, 0.5f}, {1, 1}, 50, {50, 12.5f, 100, 25}},
    {"half rate starts half shown", {0, 0}, {0.5f, 0}, 50, {0, 0, 150, 50}},
    {"no rate shows it all", {0, 0}, {0, 0}, 10, {0, 0, 200, 50}},
    {"over 100 is full", {0, 0.5f}, {1, 0}, 150, {0, 0, 200, 50}},
    {"below 0 is empty", {0, 0.5f}, {1, 0}, -20, {0, 0, 0, 0}},
    {"midpoint beyond the edge is held at it", {3, 0.5f}, {1, 0}, 25, {150, 0, 50, 50}},
};

TEST(ProgressTimerTest, VisiblePartFollowsMidpointRateAndPercentage) {
    for (const auto& c : kGeometry) {
        auto timer = bar({200, 50});
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        const Rect r = timer->visibleRect();
        EXPECT_NEAR(r.minX(), c.visible.minX(), 1e-4) << c.name;
        EXPECT_NEAR(r.minY(), c.visible.minY(), 1e-4) << c.name;
        EXPECT_NEAR(r.size.width, c.visible.size.width, 1e-4) << c.name;
        EXPECT_NEAR(r.size.height, c.visible.size.height, 1e-4) << c.name;
        EXPECT_GE(timer->percentage(), 0) << c.name;
        EXPECT_LE(timer->percentage(), 100) << c.name;
    }
}

TEST(ProgressTimerTest, DrawsOnlyTheUncoveredPartOfTheImage) {
    test::Harness h;
    auto fill = Sprite::create("fill.png");
    fill->setContentSize({200, 50});
    auto timer = ProgressTimer::create(std::move(fill));
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});

    test::DrawRecorder empty;
    timer->draw(empty, Affine::identity());
    EXPECT_TRUE(empty.batches.empty()) << "nothing shows at 0 %";

    timer->setPercentage(25);
    test::DrawRecorder r;
    // The transform only shifts by (10, 20). A quarter of 200 is 50, so x runs from 10 to 60 and u
    // stops at 0.25, which cuts the image instead of squeezing it.
    timer->draw(r, Affine{1, 0, 0, 1, 10, 20});
    ASSERT_EQ(r.batches.size(), 1u);
    ASSERT_EQ(r.images, std::vector<std::string>{"fill.png"});
    const auto& v = r.batches[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Corners bottom-left, bottom-right, top-right, top-left; v = 0 at the top.
    const float want[4][4] = {
        {10, 20, 0, 1}, {60, 20, 0.25f, 1}, {60, 70, 0.25f, 0}, {10, 70, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
    }
}

TEST(ProgressTimerTest, ProgressToDrivesThePercentageAndTheFrameMovesWithTheBar) {
    test::Harness h;
    auto scene = Scene::create();
    auto* timer = scene->addChild(bar({200, 50}));
    auto frame = Sprite::create();
    frame->setContentSize({220, 70});
    frame->setPosition(100, 25);
    // The pointer is kept from addChild because the timer owns the frame from here on.
    Node* back = timer->addChild(std::move(frame), -1);
    h.showScene(std::move(scene));

    // The bar's lower-left corner lands at (100, 350); the frame hangs 10
    // points around it, doubled with the bar.
    timer->setPosition(300, 400);
    timer->setScale(2);
    // The frame's lower-left corner is at (-10, -10) in the bar, doubled to (-20, -20) from (100,
    // 350), which gives (80, 330). Its far corner at (210, 60) becomes (420, 120), which gives
    // (520, 470).
    const Vec2 low = back->convertToWorldSpace({0, 0});
    const Vec2 high = back->convertToWorldSpace({220, 70});
    EXPECT_NEAR(low.x, 80, 1e-3);
    EXPECT_NEAR(low.y, 330, 1e-3);
    EXPECT_NEAR(high.x, 520, 1e-3);
    EXPECT_NEAR(high.y, 470, 1e-3);

    timer->run(progressTo(1.0, 80));
    h.advance(0.5);
    EXPECT_NEAR(timer->percentage(), 40, 1.0);
    // Runs to 1.5 s, past the end of the 1 s action, so the value must stop exactly on 80.
    h.advance(1.0);
    EXPECT_FLOAT_EQ(timer->percentage(), 80);
}

}  // namespace
