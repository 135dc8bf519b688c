// The headless platform: launching an application, the fixed clock, running
// to the end, and background and foreground as the OS sends them.
#include "tests/support/harness.hpp"

#include <engine/action.hpp>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using engine::test::Harness;

// Does what a game's application does at each call, and notes the order.
class TestApp : public Application {
public:
    GLContextAttrs glContextAttrs() const override {
        calls.push_back("attrs");
        return {};
    }
    bool didFinishLaunching() override {
        // The string records whether a platform was already current at launch, since the lines
        // below rely on it to create the view.
        calls.push_back(Platform::current() ? "launch on current" : "launch without platform");
        auto& d = Director::instance();
        d.setView(Platform::current()->createView("test"));
        d.view()->setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        // Zero, the default, schedules no end, so such an application runs until something outside
        // it stops the loop.
        if (endAfter > 0) {
            scene->scheduleOnce("end", endAfter, [] { Director::instance().end(); });
        }
        d.runWithScene(std::move(scene));
        return true;
    }
    void didEnterBackground() override {
        calls.push_back("background");
        // Stopping the animation here is what freezes the director's time; the platform goes on
        // ticking regardless.
        Director::instance().stopAnimation();
    }
    void willEnterForeground() override {
        calls.push_back("foreground");
        Director::instance().startAnimation();
    }
    float endAfter = 0;
    // Mutable because glContextAttrs() is const and still has to note its call.
    mutable std::vector<std::string> calls;
};

class HeadlessTest : public ::testing::Test {
protected:
    Harness h;
    // Must stay declared after h, because members are initialised in declaration order and this
    // reference comes from h.
    Director& d = h.director();
};

// The inner block ends the application's life before the last check, which expects the instance
// pointer to be cleared by then. The screen keeps its 1080x1920 frame while ExactFit makes the
// visible size equal the 768x1024 design size.
TEST_F(HeadlessTest, LaunchAsksForAttributesFirstAndGivesAViewOfTheScreen) {
    {
        TestApp app;
        EXPECT_EQ(Application::instance(), &app);
        h.boot(app);
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch on current"}));
        EXPECT_EQ(Platform::current(), &h.platform());
        EXPECT_EQ(d.view()->frameSize(), Size(1080, 1920));
        EXPECT_EQ(d.visibleSize(), Size(768, 1024));
        d.reset();
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

struct AdvanceCase {
    double seconds;
    unsigned long long ticks;
};

// Seconds are rounded to the nearest tick of 1/60 s, not cut off: 0.004 s is 0.24 of a tick and
// gives none, while 0.009 s is 0.54 and gives one.
TEST_F(HeadlessTest, AdvanceIsAWholeNumberOfFixedTicks) {
    h.showScene(Scene::create());
    const AdvanceCase cases[] = {{1.5, 90},  {kFixedStep, 1}, {0, 0},
                                 {0.004, 0}, {0.009, 1},      {100.0, 6000}};
    for (const AdvanceCase& c : cases) {
        const auto before = d.frames();
        h.advance(c.seconds);
        EXPECT_EQ(d.frames() - before, c.ticks) << c.seconds << " s";
    }
    // The short cases add up to 90 + 1 + 0 + 0 + 1 = 92 ticks, and the last one adds 100 s.
    EXPECT_NEAR(d.time(), 92 * kFixedStep + 100, 1e-6);

    bool fired = false;
    d.runningScene()->run(seq(delay(1.5), call([&] { fired = true; })));
    h.step(89);
    EXPECT_FALSE(fired);
    h.step();
    EXPECT_TRUE(fired) << "a 1.5 s delay ends on the 90th tick";
}

// Covers both ways out of run(). The first application ends itself after 2 s, which is 120 ticks;
// the second never does, so the limit of 1 s stops it after 60 and hasEnded() stays false.
TEST_F(HeadlessTest, RunGoesUntilTheEndOrTheTimeLimit) {
    TestApp ending;
    ending.endAfter = 2.0f;
    EXPECT_EQ(h.platform().run(ending), 0);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.frames(), 120u);
    h.advance(1.0);
    EXPECT_EQ(d.frames(), 120u) << "advance stops at the end too";

    // Clears the ended state and the frame count, so the second run is counted from zero.
    d.reset();
    TestApp endless;
    int ticks = 0;
    h.platform().setOnTick([&] { ++ticks; });
    h.platform().setMaxSeconds(1.0);
    h.platform().run(endless);
    EXPECT_FALSE(d.hasEnded());
    EXPECT_EQ(d.frames(), 60u);
    EXPECT_EQ(ticks, 60);
    // The callback holds a reference to the local ticks, and the harness outlives this test body,
    // so it has to be dropped before returning.
    h.platform().setOnTick(nullptr);
}

// The mover covers 60 units in 1 s, so it stands at 30 after the first half second. Three seconds
// in the background are 180 platform ticks but add nothing to the director's time, and the last
// half second then finishes the move at 60.
TEST_F(HeadlessTest, BackgroundStopsTheClockUntilForeground) {
    TestApp app;
    h.boot(app);
    Node* mover = d.runningScene()->addChild(Node::create());
    mover->run(moveBy(1.0, {60, 0}));
    h.advance(0.5);
    int ticks = 0;
    h.platform().setOnTick([&] { ++ticks; });
    h.background();
    h.advance(3.0);
    EXPECT_EQ(ticks, 180) << "the platform still steps";
    EXPECT_NEAR(d.time(), 0.5, 1e-9);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
    h.foreground();
    h.advance(0.5);
    EXPECT_NEAR(mover->position().x, 60, 1e-3);
    EXPECT_EQ(app.calls.back(), "foreground");
    EXPECT_EQ(app.calls[app.calls.size() - 2], "background");
    h.platform().setOnTick(nullptr);
    d.reset();
}

// Game tests lean on the harness's gestures being what a finger does.
TEST_F(HeadlessTest, HarnessDragMovesOncePerFrameAlongTheLine) {
    // A drag of 0.5 s is 30 ticks, so 32 events are expected: one began, 30 moves and one end.
    // Since the frame count starts at zero, entry i of the list is also the move made after frame
    // i; move 15, for example, lies at (250, 400).
    h.showScene(Scene::create());
    auto owner = std::make_unique<Layer>();
    owner->init();
    Layer* layer = d.runningScene()->addChild(std::move(owner));
    layer->setScale(0.8f);
    Node* target = layer->addChild(Node::create());
    target->setName("target");
    EXPECT_EQ(h.find("target"), target);
    EXPECT_EQ(h.find("nothing"), nullptr);

    struct Seen {
        char what;
        Vec2 at;
        std::uint64_t frame;
    };
    std::vector<Seen> seen;
    // Builds a callback for one kind of event. The letter is captured by value because the
    // parameter is gone once note returns, while the list and the layer are locals that outlive
    // the drag.
    auto note = [&](char what) {
        return [&, what](const Touch& t) {
            // Converting back into the layer's own space undoes its 0.8 scale, so the points can
            // be compared with those given to drag.
            seen.push_back({what, layer->convertToNodeSpace(t.location), d.frames()});
        };
    };
    layer->addTouchListener({.onBegan =
                                 [&](const Touch& t) {
                                     note('b')(t);
                                     // Without this claim the moves and the end would not be
                                     // delivered.
                                     return true;
                                 },
                             .onMoved = note('m'),
                             .onEnded = note('e')});
    h.drag({100, 100}, {400, 700}, 0.5);
    ASSERT_EQ(seen.size(), 32u);
    EXPECT_EQ(seen.front().what, 'b');
    EXPECT_EQ(seen.back().what, 'e');
    EXPECT_EQ(d.frames(), 30u);
    for (std::size_t i = 1; i <= 30; ++i) {
        EXPECT_EQ(seen[i].what, 'm');
        EXPECT_EQ(seen[i].frame, i) << "one move after each tick";
        EXPECT_NEAR(seen[i].at.x, 100 + 300 * i / 30.0, 0.05);
        EXPECT_NEAR(seen[i].at.y, 100 + 600 * i / 30.0, 0.05);
    }
    EXPECT_NEAR(seen.back().at.x, 400, 0.05);
    EXPECT_NEAR(seen.back().at.y, 700, 0.05);
}

}  // namespace
