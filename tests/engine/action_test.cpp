// Actions: timing with leftover time, instant actions firing once, the value
// each kind of action drives, and callbacks that stop or remove their node.
#include "action_time.hpp"

#include <engine/action.hpp>
#include <engine/director.hpp>
#include <engine/log.hpp>
#include <engine/sprite.hpp>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;

// Base of the action tests. Each one starts and ends with a reset of the shared Director, so nodes
// or state left by one test cannot reach the next. Tests build their own nodes and step them by
// hand, so time moves only as far as the test says.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        setWarningsQuiet(true);
    }
    void TearDown() override { Director::instance().reset(); }
};

// One row of the timing table. The action is stepped by dt as many times as countAfterEachStep has
// entries, and the running total of calls is compared after each step.
struct TimingCase {
    const char* name;
    // Builds the action; every call(hit) adds one to the count.
    std::function<ActionPtr(std::function<void()> hit)> make;
    double dt;
    // Totals, not calls per step: {2, 4} means two calls in each of two steps. The length of the
    // list also sets how many steps are taken.
    std::vector<int> countAfterEachStep;
    // True when the node must have let go of the action by the last step, false when it must still
    // be running.
    bool doneAtEnd;
};

const TimingCase kTimings[] = {
    {"leftover of a step reaches the call",
     [](auto hit) { return seq(delay(0.25), call(hit)); },
     0.5,
     {1},
     true},
    {"a call after several children, one big step",
     [](auto hit) {
         // The delay and the move need 0.3 s together. A single step of 5 s must run through both
         // and still reach the last call, so both calls count in one step.
         return seq(call(hit), delay(0.1), moveBy(0.2, {1, 0}), call(hit));
     },
     5,
     {2},
     true},
    {"instant children fire once each",
     [](auto hit) { return seq(call(hit), call(hit), delay(1), call(hit)); },
     0.4,
     {2, 2, 3},
     true},
    {"spawn finishes with its longest child",
     [](auto hit) { return seq(spawn(delay(0.2), seq(delay(0.5), call(hit))), call(hit)); },
     0.3,
     {0, 2},
     true},
    {"spawn fires an instant child on its first step",
     [](auto hit) { return spawn(call(hit), delay(1)); },
     0.3,
     {1, 1, 1, 1},
     true},
    {"repeat passes leftover from loop to loop",
     [](auto hit) { return repeat(seq(delay(0.25), call(hit)), 4); },
     0.6,
     {2, 4},
     true},
    {"the next loop starts on the tick the last one ends",
     [](auto hit) { return repeat(seq(call(hit), delay(0.25)), 3); },
     0.25,
     {2, 3, 3},
     true},
    {"so does the next loop of a repeat forever",
     [](auto hit) { return repeatForever(seq(call(hit), delay(0.25))); },
     0.25,
     {2, 3, 4},
     false},
    {"repeat of an instant action fires n times",
     [](auto hit) { return repeat(call(hit), 3); },
     0.1,
     {3},
     true},
    {"repeat forever loops within one step",
     [](auto hit) { return repeatForever(seq(delay(0.25), call(hit))); },
     1.0,
     {4, 8},
     false},
    {"repeat forever of an instant runs once per tick",
     [](auto hit) { return repeatForever(call(hit)); },
     1.0 / 60,
     {1, 2, 3},
     false},
    {"repeat forever of nothing but zero delays does not hang",
     [](auto hit) { return repeatForever(seq(delay(0), call(hit), delay(-1))); },
     1,
     {1, 2},
     false},
    {"speed doubles time",
     [](auto hit) { return speed(seq(delay(1), call(hit)), 2); },
     0.25,
     {0, 1},
     true},
    {"speed scales a repeat forever",
     [](auto hit) { return speed(repeatForever(seq(delay(1), call(hit))), 4); },
     0.5,
     {2, 4},
     false},
    {"an ease keeps the wrapped sequence's calls",
     [](auto hit) { return easeSineOut(seq(delay(1), call(hit))); },
     0.6,
     {0, 1},
     true},
    {"zero and negative durations are instant",
     [](auto hit) {
         // None of these children takes time, so the call comes within the first step of 0.01 s.
         // The negative delay must count as zero and not push the call back or hand out extra
         // time.
         return seq(moveTo(0, {1, 1}), delay(-2), call(hit));
     },
     0.01,
     {1},
     true},
};

// Runs every row on a node of its own with a count starting at zero, so no row sees the actions of
// another.
TEST_F(ActionTest, TimingWithLeftoverTime) {
    for (const TimingCase& c : kTimings) {
        auto n = Node::create();
        int count = 0;
        // The callback adds to the local count by reference. The node takes over the action, and
        // the pointer returned is only a way to look at it while it runs.
        Action* a = n->run(c.make([&] { ++count; }));
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.countAfterEachStep.size(); ++i) {
            n->stepActions(c.dt);
            seen.push_back(count);
        }
        EXPECT_EQ(seen, c.countAfterEachStep) << c.name;
        EXPECT_EQ(n->numberOfRunningActions(), c.doneAtEnd ? 0 : 1) << c.name;
        // The pointer is read only for rows whose action should still be running, because a
        // finished action no longer belongs to the node.
        if (!c.doneAtEnd) {
            EXPECT_FALSE(a->isDone()) << c.name;
        }
    }
}

// 90 ticks of 1/60 s add up to a hair under 1.5 in floating point; the call
// must still come on the 90th tick, not the 91st.
TEST_F(ActionTest, DelayEndsOnTheTickItIsDue) {
    auto n = Node::create();
    // Stays 0 if the call never comes, which the check below tells apart from a call on a wrong
    // tick.
    int tickOfCall = 0;
    int tick = 0;
    // The callback reads tick by reference, so it records the value the loop has when the call
    // fires, not the 0 from when the action was built.
    n->run(seq(delay(1.5), call([&] { tickOfCall = tick; })));
    // Going on to 120 lets a late call be recorded as 91 or more, and a second call would
    // overwrite the first and show up too.
    for (tick = 1; tick <= 120; ++tick) {
        n->stepActions(1.0 / 60);
    }
    EXPECT_EQ(tickOfCall, 90);
}

// 4294967295 is the largest 32-bit unsigned count. The total is about 2.1 billion seconds, where
// neighbouring floats lie 128 s apart, so a half-second beat survives only if time is kept more
// finely than that.
TEST_F(ActionTest, LongestRepeatCountRunsAndKeepsItsBeat) {
    auto n = Node::create();
    int count = 0;
    auto r = repeat(seq(delay(0.5), call([&] { ++count; })), 4294967295u);
    // Read before the action is moved to the node on the next line, after which r must not be
    // used.
    EXPECT_DOUBLE_EQ(r->duration(), 0.5 * 4294967295.0);
    n->run(std::move(r));
    for (int i = 0; i < 600; ++i) {
        n->stepActions(1.0 / 60);
    }
    // 600 ticks of 1/60 s make 10 s, and one call each 0.5 s gives 20. The last one is due exactly
    // on the final tick, so a beat that drifts late would show 19.
    EXPECT_EQ(count, 20);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
}

// One row of the movement table: the node is put at start, the action is stepped by each entry of
// steps in turn, and only the position after the last step is compared.
struct MoveCase {
    const char* name;
    Vec2 start;
    std::function<FinitePtr()> make;
    std::vector<double> steps;
    Vec2 expected;
};

// The steps mostly stop partway, since an action's path shows there and not at its end. A jump's
// height within one hop is 4 * h * f * (1 - f) on top of the straight line, where f is the share
// of the hop already done.
const MoveCase kMoves[] = {
    {"sequence hands leftover to the next move",
     {0, 0},
     [] {
         // The first move uses 0.5 s of the 0.75. The 0.25 s left is half of the second move, so y
         // reaches 50 in the same step.
         return seq(moveBy(0.5, {100, 0}), moveBy(0.5, {0, 100}));
     },
     {0.75},
     {100, 50}},
    {"spawn of unequal moves",
     {0, 0},
     [] {
         // Both children start together: the short one is finished at 100, while the long one is
         // three quarters through its second, at 75.
         return spawn(moveBy(0.5, {100, 0}), moveBy(1, {0, 100}));
     },
     {0.75},
     {100, 75}},
    {"repeat restarts a relative move",
     {0, 0},
     [] {
         // Two full loops give 20, and the last 0.25 s is half of the third, which adds 5. Each
         // loop has to take its start from where the previous one left the node.
         return repeat(moveBy(0.5, {10, 0}), 3);
     },
     {1.25},
     {25, 0}},
    {"move to reads the start when it starts",
     {0, 0},
     [] {
         // The first move ends at (10, 10) after 0.5 s, and half of the way from there to (110,
         // 10) is (60, 10). Had the start been read when the action was built, the answer would be
         // (55, 5).
         return seq(moveBy(0.5, {10, 10}), moveTo(1, {110, 10}));
     },
     {1.0},
     {60, 10}},
    {"place is instant",
     {0, 0},
     [] {
         // The long delay after it keeps the sequence running, so the position is seen to change
         // without waiting for the sequence to end.
         return seq(delay(0.1), place({7, 8}), delay(5));
     },
     {0.2},
     {7, 8}},
    {"jump two hops, a quarter in",
     {0, 0},
     [] {
         // Two hops take 0.5 s each, so 0.125 s is a quarter of the first: 4 * 50 * 0.25 * 0.75 =
         // 37.5 high, and an eighth of the 100 across.
         return jumpBy(1, {100, 0}, 50, 2);
     },
     {0.125},
     {12.5f, 37.5f}},
    {"jump two hops, top of the first",
     {0, 0},
     [] {
         return jumpBy(1, {100, 0}, 50, 2);
     },
     {0.25},
     {25, 50}},
    {"jump two hops, landing between them",
     {0, 0},
     [] {
         return jumpBy(1, {100, 0}, 50, 2);
     },
     {0.5},
     {50, 0}},
    {"jump one hop with a rise",
     {0, 0},
     [] {
         // Halfway, the straight line has risen 20 of its 40 and the hop is at its full 50, which
         // makes 70.
         return jumpBy(1, {100, 40}, 50, 1);
     },
     {0.5},
     {50, 70}},
    {"jump lands on its end",
     {0, 0},
     [] {
         // The uneven steps add up to 1 s. The end must be the bare distance, with no hop height
         // left over.
         return jumpBy(1, {100, 40}, 50, 3);
     },
     {0.3, 0.3, 0.4},
     {100, 40}},
    {"no hops is a plain move",
     {0, 0},
     [] {
         // With no hops the height of 50 has no effect and nothing may be divided by the zero
         // count. Half of (100, 40) remains.
         return jumpBy(1, {100, 40}, 50, 0);
     },
     {0.5},
     {50, 20}},
    {"jump to is relative to the start",
     {100, 50},
     [] {
         // The way from (100, 50) is (200, 50). Half of it leads to (200, 75), and the top of the
         // hop adds 50 to give 125.
         return jumpTo(1, {300, 100}, 50, 1);
     },
     {0.5},
     {200, 125}},
    {"sine out eases a move",
     {0, 0},
     [] {
         // The eased share of time is sin(0.5 * pi / 2) = 0.707107.
         return easeSineOut(moveBy(1, {100, 0}));
     },
     {0.5},
     {70.7107f, 0}},
    {"back out overshoots",
     {0, 0},
     [] {
         // At half time this ease is already past the goal, at 1.087697 of the way, so the move
         // must accept progress above 1.
         return easeBackOut(moveBy(1, {100, 0}));
     },
     {0.5},
     {108.7697f, 0}},
    {"eased sequence overshoots in its last move",
     {0, 0},
     [] {
         // Progress of 1.087697 lies beyond the sequence's end. The last child has to carry it on:
         // 0.087697 s past its end at 100 units per second adds 8.7697 to 100. Holding progress at
         // 1 would stop the node at 100.
         return easeBackOut(seq(moveBy(0.5, {50, 0}), moveBy(0.5, {50, 0})));
     },
     {0.5},
     {108.7697f, 0}},
    {"eased spawn follows the overshoot",
     {0, 0},
     [] {
         // Both children get the same progress past 1, so each axis overshoots alike.
         return easeBackOut(spawn(moveBy(1, {100, 0}), moveBy(1, {0, 100})));
     },
     {0.5},
     {108.7697f, 108.7697f}},
};

TEST_F(ActionTest, MovesAndJumps) {
    for (const MoveCase& c : kMoves) {
        auto n = Node::create();
        // Set before the action runs, because relative moves and jumps count from where the node
        // stands.
        n->setPosition(c.start);
        n->run(c.make());
        for (double dt : c.steps) {
            n->stepActions(dt);
        }
        EXPECT_NEAR(n->position().x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(n->position().y, c.expected.y, 1e-3) << c.name;
    }
}

// The tick that ends a delay lands a hair past it in floating point; the move
// after it must start from exactly where the node stands.
TEST_F(ActionTest, ChildReachedOnATickStartsExactlyAtItsBeginning) {
    // A delay and a move of 0.2 s each: 12 ticks end the delay and reach the move on the same
    // tick.
    auto afterDelay = Node::create();
    afterDelay->run(seq(delay(0.2), moveBy(0.2, {20, 0})));
    auto secondLoop = Node::create();
    // One loop goes 20 right and 20 back in 0.4 s, which is 24 ticks. The second loop is therefore
    // reached on the last tick stepped here.
    secondLoop->run(repeat(seq(moveBy(0.2, {20, 0}), moveBy(0.2, {-20, 0})), 2));
    for (int i = 0; i < 12; ++i) {
        afterDelay->stepActions(1.0 / 60);
    }
    for (int i = 0; i < 24; ++i) {
        secondLoop->stepActions(1.0 / 60);
    }
    // Compared exactly and not within a tolerance: even a tiny leftover handed to the move would
    // shift x off 0.
    EXPECT_EQ(afterDelay->position().x, 0);
    EXPECT_EQ(secondLoop->position().x, 0);
}

// Two relative moves at once add up instead of fighting over the position.
TEST_F(ActionTest, RelativeMovesStack) {
    auto n = Node::create();
    n->run(moveBy(1, {100, 0}));
    // A jump ends on the ground, so its height of 20 adds nothing at the end. If each action wrote
    // a position counted from its own start, the later one would win and x would stay 0.
    n->run(jumpBy(1, {0, 100}, 20, 1));
    n->stepActions(1);
    EXPECT_NEAR(n->position().x, 100, 1e-4);
    EXPECT_NEAR(n->position().y, 100, 1e-4);
}

// One row for an action of 1 s that drives a single property. setUp gives the node its starting
// value, read fetches the value as a float, and half and end are what it must be after 0.5 s and 1
// s.
struct PropertyCase {
    const char* name;
    std::function<void(Node&)> setUp;
    std::function<FinitePtr()> make;
    std::function<float(const Node&)> read;
    float half, end;
};

// Turning from 350 to 10 goes up by 20, so halfway is 360 and the end is written as 10, not 370.
// From 720 to 90 the short way is 90 up: 765, then 90. Rotating by an amount is not wrapped, so 10
// plus 720 ends at 730. A fade from 255 passes 127.5 and shows 128.
const PropertyCase kProperties[] = {
    {"scale to", [](Node& n) { n.setScale(1); }, [] { return scaleTo(1, 3); },
     [](const Node& n) { return n.scaleX(); }, 2, 3},
    {"scale to x and y", [](Node& n) { n.setScale(1); }, [] { return scaleTo(1, 3, -1); },
     [](const Node& n) { return n.scaleY(); }, 0, -1},
    {"scale by", [](Node& n) { n.setScale(2, 4); }, [] { return scaleBy(1, 0.5f); },
     [](const Node& n) { return n.scaleY(); }, 3, 2},
    {"rotate to the short way up", [](Node& n) { n.setRotation(350); },
     [] { return rotateTo(1, 10); }, [](const Node& n) { return n.rotation(); }, 360, 10},
    {"rotate to the short way down", [](Node& n) { n.setRotation(10); },
     [] { return rotateTo(1, 350); }, [](const Node& n) { return n.rotation(); }, 0, 350},
    {"rotate to from beyond a full turn", [](Node& n) { n.setRotation(720); },
     [] { return rotateTo(1, 90); }, [](const Node& n) { return n.rotation(); }, 765, 90},
    {"rotate by", [](Node& n) { n.setRotation(10); }, [] { return rotateBy(1, 720); },
     [](const Node& n) { return n.rotation(); }, 370, 730},
    {"rotate about the vertical axis", [](Node&) {}, [] { return rotateYTo(1, 90); },
     [](const Node& n) { return n.rotationY(); }, 45, 90},
    {"fade out", [](Node&) {}, [] { return fadeOut(1); },
     [](const Node& n) { return static_cast<float>(n.opacity()); }, 128, 0},
    {"fade in from where it is", [](Node& n) { n.setOpacity(55); }, [] { return fadeIn(1); },
     [](const Node& n) { return static_cast<float>(n.opacity()); }, 155, 255},
    {"fade to", [](Node& n) { n.setOpacity(0); }, [] { return fadeTo(1, 254); },
     [](const Node& n) { return static_cast<float>(n.opacity()); }, 127, 254},
    {"hide then show", [](Node&) {}, [] { return seq(hide(), delay(1), show()); },
     [](const Node& n) { return n.isVisible() ? 1.0f : 0.0f; }, 0, 1},
};

TEST_F(ActionTest, PropertiesAtHalfwayAndEnd) {
    for (const PropertyCase& c : kProperties) {
        auto n = Node::create();
        c.setUp(*n);
        n->run(c.make());
        n->stepActions(0.5);
        EXPECT_NEAR(c.read(*n), c.half, 0.51f) << c.name;  // opacity rounds
        n->stepActions(0.5);
        // The end gets a tighter check than the middle: an action must finish on the value asked
        // for, without a remainder from adding up steps.
        EXPECT_FLOAT_EQ(c.read(*n), c.end) << c.name;
        EXPECT_EQ(n->numberOfRunningActions(), 0) << c.name;
    }
}

// The smallest node that has a percentage, for the action that drives one through the Progressive
// interface.
class Bar : public Node, public Progressive {
public:
    void setPercentage(float p) override { percentage_ = p; }
    float percentage() const override { return percentage_; }

private:
    // Not zero on purpose for the sums below: halfway from 20 to 80 is 50, whereas a start from 0
    // would give 40.
    float percentage_ = 20;
};

TEST_F(ActionTest, ProgressToStartsFromTheCurrentPercentage) {
    Bar bar;
    bar.run(progressTo(2, 80));
    bar.stepActions(1);
    EXPECT_FLOAT_EQ(bar.percentage(), 50);
    bar.stepActions(1);
    EXPECT_FLOAT_EQ(bar.percentage(), 80);

    // Any other node is left alone.
    auto plain = Node::create();
    // A plain Node is not Progressive, so there is nothing to drive. The action must still use up
    // its second and end.
    plain->run(progressTo(1, 50));
    plain->stepActions(1);
    EXPECT_EQ(plain->numberOfRunningActions(), 0);
}

// Each picture lasts 0.1 s and each step is 0.05 s. A step that lands on a boundary already shows
// the next picture, so 0.10 s gives the second and 0.20 s the third. At 0.30 s the animation ends
// without going back to eye_0.png.
TEST_F(ActionTest, FrameAnimationKeepsTheLastFrame) {
    auto s = Sprite::create("eye_0.png");
    s->run(animate({"eye_1.png", "eye_2.png", "eye_3.png"}, 0.1));
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        s->stepActions(0.05);
        shown.push_back(s->imageFile());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"eye_1.png", "eye_2.png", "eye_2.png", "eye_3.png",
                                               "eye_3.png", "eye_3.png"}));
    EXPECT_EQ(s->numberOfRunningActions(), 0);
    s->stepActions(1);
    EXPECT_EQ(s->imageFile(), "eye_3.png");
}

// The first callback stops the very sequence it is called from while the node is stepping its
// actions. Neither the rest of that sequence nor the other action may go on.
TEST_F(ActionTest, CallbackMayStopAllActionsOfItsNode) {
    auto n = Node::create();
    bool after = false, other = false;
    n->run(seq(call([&] { n->stopAllActions(); }), call([&] { after = true; })));
    n->run(seq(delay(0.5), call([&] { other = true; })));
    // One second is enough to reach every call, so a flag left false means the call was stopped
    // and not merely still to come.
    n->stepActions(1);
    EXPECT_FALSE(after);
    EXPECT_FALSE(other);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
    n->stepActions(1);
    EXPECT_FALSE(after);
}

// Two ways for a node to leave its parent in the middle of its own step: by a callback inside an
// endless repeat, and by removeSelf. In both, nothing after the removal may run.
TEST_F(ActionTest, CallbackMayRemoveItsOwnNode) {
    auto parent = Node::create();
    Node* byCall = parent->addChild(Node::create());
    Node* bySelf = parent->addChild(Node::create());
    bool after = false;
    byCall->run(repeatForever(
        seq(delay(0.1), call([&] { byCall->removeFromParent(); }), call([&] { after = true; }))));
    byCall->run(seq(delay(0.2), call([&] { after = true; })));
    bySelf->run(seq(delay(0.2), removeSelf(), call([&] { after = true; })));
    // Only half of the delay, so the node must still have its parent; the removal waits for its
    // turn in the sequence.
    bySelf->stepActions(0.1);
    EXPECT_EQ(bySelf->parent(), parent.get());
    // A step of ten loops' length: the repeat has to give up after the removal in its first loop,
    // and the second action, due at 0.2 s, must not be reached.
    byCall->stepActions(1);
    bySelf->stepActions(0.1);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_FALSE(after);
    // These reads need the removed nodes to be alive still, so they come before the tick that
    // releases them.
    EXPECT_EQ(byCall->numberOfRunningActions(), 0);
    EXPECT_EQ(bySelf->numberOfRunningActions(), 0);
    Director::instance().tick(1.0 / 60);  // releases the nodes; nothing may touch them after
}

// An action started from a callback joins on the next step, so it cannot
// loop inside the step that started it.
TEST_F(ActionTest, ActionStartedInACallbackWaitsForTheNextStep) {
    auto n = Node::create();
    int count = 0;
    // Declared as std::function and not auto, because the callback has to name itself to start
    // itself again.
    std::function<void()> again = [&] {
        ++count;
        n->run(call(again));
    };
    n->run(call(again));
    n->stepActions(1);
    // The action is instant and the step a whole second, so joining at once would loop without end
    // here.
    EXPECT_EQ(count, 1);
    n->stepActions(1);
    EXPECT_EQ(count, 2);
    // The callback of the second step has already queued its successor, which is the one still
    // running.
    EXPECT_EQ(n->numberOfRunningActions(), 1);
}

TEST_F(ActionTest, StopOneAction) {
    auto n = Node::create();
    Action* slow = n->run(moveBy(2, {100, 0}));
    n->run(fadeOut(1));
    EXPECT_EQ(n->numberOfRunningActions(), 2);
    n->stepActions(1);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    // Stopping must leave the node where it is. Half of the 2 s move is done, so x stays at 50
    // through the next step instead of going on to 100 or back to 0.
    n->stopAction(slow);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
    n->stepActions(1);
    EXPECT_NEAR(n->position().x, 50, 1e-4);
}

}  // namespace

namespace {

// Fades round their opacity half away from zero, as std::lround does: every
// float on a fine grid across (and beyond) the opacity range, each half and
// its neighbours either side.
TEST(ActionRounding, MatchesLroundAcrossAndBeyondTheOpacityRange) {
    std::vector<float> values;
    // Steps of 1/256 are exact in a float, so the grid hits whole numbers and halves without
    // rounding of its own.
    for (int i = -600 * 256; i <= 600 * 256; ++i) {
        values.push_back(static_cast<float>(i) / 256.0f);
    }
    for (int h = -600; h <= 600; ++h) {
        const float half = static_cast<float>(h) + 0.5f;
        values.push_back(half);
        // The nearest floats above and below the half, where a rounding that adds 0.5 and cuts off
        // is most likely to land on the wrong side.
        values.push_back(std::nextafter(half, 1e9f));
        values.push_back(std::nextafter(half, -1e9f));
    }
    // The largest float below 0.5. Adding 0.5 to it in float gives exactly 1, so the add-and-cut
    // way would answer 1 where 0 is right.
    values.push_back(0.49999997f);
    values.push_back(-0.49999997f);
    int wrong = 0;
    for (float v : values) {
        if (engine::roundHalfAway(v) != static_cast<int>(std::lround(v))) {
            ADD_FAILURE() << "rounds " << v << " to " << engine::roundHalfAway(v);
            // Ends the run after six failures, as a general mistake would otherwise print hundreds
            // of thousands of lines.
            if (++wrong > 5) {
                break;
            }
        }
    }
}

}  // namespace

namespace {

using namespace engine;

// Composing moves what a callback holds (and a frame list) into the new
// action: it must go exactly once, when the action it ended up in goes,
// however deep it lies, whether the action ran or not.
TEST_F(ActionTest, WhatACallbackHoldsGoesOnceWithItsAction) {
    using Make = std::function<ActionPtr(std::function<void()>)>;
    // The same callback placed at different depths and under different wrappers. Each shape has
    // its call due early, so that the short run below reaches it.
    const std::pair<const char*, Make> kShapes[] = {
        {"alone", [](auto fn) { return call(fn); }},
        {"in a sequence",
         [](auto fn) {
             return seq(delay(0.1), call(fn), moveBy(1, {1, 0}));
         }},
        {"in a spawn in a repeat",
         [](auto fn) { return repeat(spawn(call(fn), animate({"eye_1.png"}, 0.2)), 3); }},
        {"eased", [](auto fn) { return easeBackOut(seq(call(fn), delay(0.5))); }},
        {"in a sped-up repeat forever",
         [](auto fn) { return speed(repeatForever(seq(delay(0.2), call(fn))), 2); }},
    };
    for (const auto& [name, make] : kShapes) {
        for (bool run : {false, true}) {
            // The shared pointer's use count tells how many copies of the callback are alive: one
            // for this local, plus one for each callback holding it.
            auto held = std::make_shared<int>(0);
            ActionPtr a = make([held] { ++*held; });
            // One local and one callback make 2. A higher count means that building the action
            // left another copy in some wrapper.
            EXPECT_EQ(held.use_count(), 2) << name << ": a copy was left behind";
            if (run) {
                // A Sprite, because one of the shapes plays a frame animation. The node lives only
                // inside this block, so leaving it also ends actions that never finish by
                // themselves.
                auto n = Sprite::create("eye_0.png");
                n->run(std::move(a));
                // 40 ticks are about 0.67 s, past the latest first call in the table.
                for (int i = 0; i < 40; ++i) {
                    n->stepActions(1.0 / 60);
                }
                EXPECT_GE(*held, 1) << name;
            } else {
                a.reset();
            }
            EXPECT_EQ(held.use_count(), 1) << name << (run ? " (ran)" : " (never ran)");
        }
    }
}

// A sequence too long for the shared blocks (and for the read-ahead's
// offsets) plays each child in turn, and a node running several actions
// keeps the others going when the first is stopped.
TEST_F(ActionTest, LongSequencesAndManyActionsOnANode) {
    auto n = Node::create();
    int calls = 0;
    std::vector<FinitePtr> steps;
    // Each pair moves one unit in one tick and then calls, so both x and the call count tell how
    // many pairs have been played.
    for (int i = 0; i < 3000; ++i) {
        steps.push_back(moveBy(1.0 / 60, {1, 0}));
        steps.push_back(call([&] { ++calls; }));
    }
    n->run(sequence(std::move(steps)));
    Action* fade = n->run(fadeOut(10));
    // This and the sequence below both take 1 s, so they leave the node together after 60 ticks,
    // while the fade and the long sequence stay.
    n->run(scaleTo(1, 2));
    n->run(seq(delay(0.5), rotateBy(0.5, 90)));
    for (int i = 0; i < 60; ++i) {
        n->stepActions(1.0 / 60);
    }
    // The scale and the turn ended on this tick; the sequence goes on.
    n->stopAction(fade);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    // 60 of the 3000 moves are already done, so this leaves 60 ticks to spare for the sequence to
    // finish.
    for (int i = 0; i < 3000; ++i) {
        n->stepActions(1.0 / 60);
    }
    EXPECT_EQ(calls, 3000);
    EXPECT_FLOAT_EQ(n->position().x, 3000);
    EXPECT_FLOAT_EQ(n->scaleX(), 2);
    EXPECT_FLOAT_EQ(n->rotation(), 90);
    // 255 less 25.5 is 229.5, which rounds away from zero to 230.
    EXPECT_EQ(n->opacity(), 230);  // a tenth of the fade, then stopped
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

}  // namespace
