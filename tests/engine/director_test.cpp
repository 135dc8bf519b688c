// The director: pausing under a pushed scene, scene changes asked for from
// inside the frame, the fade transition and a stopped frame loop.
#include "tests/support/harness.hpp"

#include <engine/action.hpp>
#include <engine/renderer.hpp>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using engine::test::Harness;

// Tells the test when the director lets go of it.
class TrackedScene : public Scene {
public:
    explicit TrackedScene(std::shared_ptr<bool> gone) : gone_(std::move(gone)) {}
    ~TrackedScene() override { *gone_ = true; }

private:
    std::shared_ptr<bool> gone_;
};

// Counts how often the director drew it.
class DrawProbe : public Node {
public:
    void draw(Renderer&, const Affine&) override { ++draws; }
    int draws = 0;
};

std::unique_ptr<Scene> tracked(std::shared_ptr<bool>& gone) {
    gone = std::make_shared<bool>(false);
    return std::make_unique<TrackedScene>(gone);
}

class DirectorTest : public ::testing::Test {
protected:
    Harness h;
    Director& d = h.director();
};

TEST_F(DirectorTest, SceneUnderPushedScenePausesAndResumesOnPop) {
    Scene* a = h.showScene(Scene::create());
    Node* mover = a->addChild(Node::create());
    mover->run(moveBy(1.0, {60, 0}));
    bool fired = false;
    mover->scheduleOnce("later", 0.5, [&] { fired = true; });
    h.advance(0.25);

    std::shared_ptr<bool> popupGone;
    d.pushScene(tracked(popupGone));
    EXPECT_FALSE(mover->isRunning());
    h.advance(2.0);
    EXPECT_FLOAT_EQ(mover->position().x, 15);
    EXPECT_FALSE(fired);
    ASSERT_EQ(d.sceneStack().size(), 2u);

    d.popScene();
    EXPECT_TRUE(mover->isRunning());
    EXPECT_EQ(d.runningScene(), a);
    h.step(14);
    EXPECT_FALSE(fired) << "paused time must not count towards the schedule";
    EXPECT_TRUE(*popupGone);
    h.step();
    EXPECT_TRUE(fired);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
}

// The level button's flow: a sequence that pushes a popup from its callback
// carries on with its next action once the popup is popped.
TEST_F(DirectorTest, SequenceThatPushesASceneFinishesAfterThePop) {
    Scene* a = h.showScene(Scene::create());
    Node* button = a->addChild(Node::create());
    button->run(seq(delay(0.2), call([&] { d.pushScene(Scene::create()); }), moveBy(0.2, {20, 0})));
    h.advance(1.0);
    EXPECT_EQ(button->position().x, 0);
    d.popScene();
    h.advance(0.1);
    EXPECT_NEAR(button->position().x, 10, 1e-3);
    h.advance(0.1);
    EXPECT_NEAR(button->position().x, 20, 1e-3);
    EXPECT_EQ(button->numberOfRunningActions(), 0);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheLoop) {
    h.showScene(Scene::create());
    d.popScene();
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.runningScene(), nullptr);
}

TEST_F(DirectorTest, ScenesBelowTheRunningOneCanBeLetGo) {
    std::shared_ptr<bool> bottomGone, middleGone, topGone;
    h.showScene(tracked(bottomGone));
    d.pushScene(tracked(middleGone));
    d.pushScene(tracked(topGone));
    Scene* top = d.runningScene();
    d.releaseScenesBelowRunning();
    EXPECT_EQ(d.sceneStack(), (std::vector<Scene*>{top}));
    EXPECT_FALSE(*bottomGone) << "released at the end of the tick, not at once";
    h.step();
    EXPECT_TRUE(*bottomGone);
    EXPECT_TRUE(*middleGone);
    EXPECT_FALSE(*topGone);
    EXPECT_TRUE(top->isRunning());
    d.popScene();
    EXPECT_TRUE(d.hasEnded()) << "nothing is left to return to";
}

enum class Trigger { ActionCallback, ScheduledCall, TouchHandler };
enum class Change { Replace, FadeReplace, Push };

struct ChangeCase {
    const char* name;
    Trigger trigger;
    Change change;
};

class SceneChangeInsideFrame : public DirectorTest,
                               public ::testing::WithParamInterface<ChangeCase> {};

// The node whose code asks for the change is used again right after it:
// under the address sanitizer a scene freed too early shows up here.
TEST_P(SceneChangeInsideFrame, OldSceneLivesUntilTheFrameHasFinishedWithIt) {
    const ChangeCase& c = GetParam();
    std::shared_ptr<bool> oldGone;
    h.showScene(tracked(oldGone));
    auto layerOwner = std::make_unique<Layer>();
    layerOwner->init();
    Layer* layer = d.runningScene()->addChild(std::move(layerOwner));
    Node* self = layer->addChild(Node::create());
    self->setName("self");

    Scene* next = nullptr;
    int changes = 0;
    float selfX = 0;
    auto change = [&] {
        auto scene = Scene::create();
        next = scene.get();
        switch (c.change) {
            case Change::Replace:
                d.replaceScene(std::move(scene));
                break;
            case Change::FadeReplace:
                d.replaceScene(std::move(scene), Fade{0.5});
                break;
            case Change::Push:
                d.pushScene(std::move(scene));
                break;
        }
        ++changes;
        self->setPosition(self->name() == "self" ? 1.0f : 2.0f, 0);
        selfX = self->position().x;
    };
    switch (c.trigger) {
        case Trigger::ActionCallback:
            self->run(seq(delay(0.1), call(change)));
            break;
        case Trigger::ScheduledCall:
            self->scheduleOnce("go", 0.1f, change);
            break;
        case Trigger::TouchHandler:
            layer->addTouchListener({.onBegan =
                                         [&](const Touch&) {
                                             change();
                                             return true;
                                         },
                                     .swallow = true});
            h.advance(0.1);
            h.tap({10, 10});
            break;
    }
    h.advance(0.2);

    ASSERT_EQ(changes, 1);
    EXPECT_EQ(d.runningScene(), next);
    EXPECT_EQ(selfX, 1.0f);
    switch (c.change) {
        case Change::Replace:
            EXPECT_TRUE(*oldGone);
            break;
        case Change::FadeReplace:
            EXPECT_FALSE(*oldGone) << "the outgoing scene is still drawn during the fade";
            h.advance(0.5);
            EXPECT_TRUE(*oldGone);
            break;
        case Change::Push:
            EXPECT_FALSE(*oldGone);
            EXPECT_FALSE(self->isRunning());
            EXPECT_EQ(d.sceneStack().size(), 2u);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllTriggers, SceneChangeInsideFrame,
    ::testing::Values(ChangeCase{"ActionReplace", Trigger::ActionCallback, Change::Replace},
                      ChangeCase{"ActionFade", Trigger::ActionCallback, Change::FadeReplace},
                      ChangeCase{"ActionPush", Trigger::ActionCallback, Change::Push},
                      ChangeCase{"ScheduleReplace", Trigger::ScheduledCall, Change::Replace},
                      ChangeCase{"ScheduleFade", Trigger::ScheduledCall, Change::FadeReplace},
                      ChangeCase{"SchedulePush", Trigger::ScheduledCall, Change::Push},
                      ChangeCase{"TouchReplace", Trigger::TouchHandler, Change::Replace},
                      ChangeCase{"TouchFade", Trigger::TouchHandler, Change::FadeReplace},
                      ChangeCase{"TouchPush", Trigger::TouchHandler, Change::Push}),
    [](const auto& param) { return std::string(param.param.name); });

struct FadeSample {
    int ticks;  // since the replace, at 1/60 s
    bool inTransition;
    float cover;
    bool incomingDrawn;
};

// A 1 s fade: the outgoing scene darkens over the first half, the incoming
// one brightens over the second, input is off until the 60th tick.
const FadeSample kFade[] = {
    {0, true, 0.0f, false},  {15, true, 0.5f, false}, {29, true, 0.9667f, false},
    {30, true, 1.0f, true},  {45, true, 0.5f, true},  {59, true, 0.0333f, true},
    {60, false, 0.0f, true},
};

TEST_F(DirectorTest, FadeCoversOldSceneThenRevealsNewOneWithInputOff) {
    std::shared_ptr<bool> oldGone;
    Scene* oldScene = h.showScene(tracked(oldGone));
    auto* oldProbe = oldScene->addChild(std::make_unique<DrawProbe>());
    Node* oldMover = oldScene->addChild(Node::create());
    oldMover->run(moveBy(1.0, {60, 0}));

    auto incoming = Scene::create();
    auto* newProbe = incoming->addChild(std::make_unique<DrawProbe>());
    Node* newMover = incoming->addChild(Node::create());
    newMover->run(moveBy(1.0, {60, 0}));
    d.replaceScene(std::move(incoming), Fade{1.0});

    EXPECT_TRUE(newMover->isRunning()) << "the incoming scene enters when the fade starts";
    int done = 0;
    for (const FadeSample& s : kFade) {
        h.step(s.ticks - done);
        done = s.ticks;
        SCOPED_TRACE("after " + std::to_string(s.ticks) + " ticks");
        EXPECT_EQ(d.isInTransition(), s.inTransition);
        EXPECT_EQ(d.dispatcher().isEnabled(), !s.inTransition);
        EXPECT_NEAR(d.coverOpacity(), s.cover, 1e-3);
        EXPECT_EQ(*oldGone, !s.inTransition);
        NullRenderer r;
        const int oldBefore = *oldGone ? 0 : oldProbe->draws;
        const int newBefore = newProbe->draws;
        d.draw(r);
        EXPECT_EQ(newProbe->draws - newBefore, s.incomingDrawn ? 1 : 0);
        if (!*oldGone) {
            EXPECT_EQ(oldProbe->draws - oldBefore, s.incomingDrawn ? 0 : 1);
        }
        EXPECT_EQ(r.draws(), s.cover > 0 ? 1u : 0u) << "the cover is one quad";
        if (s.ticks == 30) {
            EXPECT_NEAR(oldMover->position().x, 30, 1e-3) << "the outgoing scene keeps ticking";
            EXPECT_NEAR(newMover->position().x, 30, 1e-3)
                << "the incoming scene ticks from the start";
        }
    }
}

TEST_F(DirectorTest, ReplaceDuringAFadeFinishesTheRunningOneFirst) {
    std::shared_ptr<bool> firstGone, secondGone;
    h.showScene(tracked(firstGone));
    d.replaceScene(tracked(secondGone), Fade{1.0});
    Scene* second = d.runningScene();
    h.advance(0.25);

    auto third = Scene::create();
    Scene* thirdRaw = third.get();
    d.replaceScene(std::move(third), Fade{1.0});
    h.step();
    EXPECT_TRUE(*firstGone);
    EXPECT_FALSE(*secondGone);
    EXPECT_EQ(d.runningScene(), thirdRaw);
    EXPECT_NEAR(d.coverOpacity(), 2.0 / 60, 1e-3) << "the new fade starts from clear";
    EXPECT_FALSE(d.dispatcher().isEnabled());
    EXPECT_TRUE(second->isRunning());
    h.advance(1.0);
    EXPECT_TRUE(*secondGone);
    EXPECT_FALSE(d.isInTransition());
    EXPECT_TRUE(d.dispatcher().isEnabled());
}

TEST_F(DirectorTest, StoppedFrameLoopTicksNothing) {
    Scene* a = h.showScene(Scene::create());
    Node* mover = a->addChild(Node::create());
    mover->run(moveBy(1.0, {60, 0}));
    h.advance(0.5);
    d.stopAnimation();
    h.advance(1.0);
    EXPECT_NEAR(d.time(), 0.5, 1e-9);
    EXPECT_EQ(d.frames(), 30u);
    EXPECT_NEAR(mover->position().x, 30, 1e-3);
    d.startAnimation();
    h.advance(0.5);
    EXPECT_NEAR(mover->position().x, 60, 1e-3);
}

}  // namespace

namespace {

// A callback on one node starts a move and arms a call on another. Whether
// the other node ticks before or after the first, what was started waits for
// the next tick, so it is one frame along one frame later.
class StartedDuringTick : public ::testing::TestWithParam<bool> {};

TEST_P(StartedDuringTick, WaitsForTheNextTickWhicheverNodeTicksFirst) {
    Harness h;
    auto scene = Scene::create();
    Node* first = scene->addChild(Node::create());
    Node* second = scene->addChild(Node::create());
    h.showScene(std::move(scene));
    const bool laterNodeStarts = GetParam();
    Node* starter = laterNodeStarts ? second : first;
    Node* started = laterNodeStarts ? first : second;
    int calls = 0;
    starter->run(seq(delay(2 * kFixedStep), call([&] {
                         started->run(moveBy(60 * kFixedStep, {60, 0}));
                         started->scheduleOnce("armed", kFixedStep, [&] { ++calls; });
                     })));
    h.step(2);
    EXPECT_FLOAT_EQ(started->position().x, 0);
    EXPECT_EQ(calls, 0);
    h.step(1);
    EXPECT_NEAR(started->position().x, 1, 1e-4);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Order, StartedDuringTick, ::testing::Bool());

}  // namespace

namespace {

// A content node: counts the per-frame updates it gets, where the count
// outlives the node.
class Updated : public Node {
public:
    explicit Updated(int& updates) : updates_(updates) {}
    void update(float) override { ++updates_; }

private:
    int& updates_;
};

// The director keeps its lists of what to tick from one tick to the next;
// whatever changes what a node runs, or where it stands in the tree, must
// reach them before the next tick.
TEST(DirectorTicking, ChangesBetweenTicksReachTheNextTick) {
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    Node* idle = scene->addChild(Node::create());
    int contentUpdates = 0, lateUpdates = 0;
    auto* content = scene->addChild(std::make_unique<Updated>(contentUpdates));
    h.step(2);
    EXPECT_EQ(contentUpdates, 2);

    idle->run(moveBy(kFixedStep, {5, 0}));
    h.step();
    EXPECT_FLOAT_EQ(idle->position().x, 5) << "a node's first action";
    bool called = false;
    idle->scheduleOnce("first", 0, [&] { called = true; });
    h.step();
    EXPECT_TRUE(called) << "a node's first schedule";

    idle->addChild(std::make_unique<Updated>(lateUpdates));
    h.step();
    EXPECT_EQ(lateUpdates, 1) << "a content node added to the tree";

    content->removeFromParent();
    h.step(2);
    EXPECT_EQ(lateUpdates, 3);
    EXPECT_EQ(contentUpdates, 5) << "updated until it left";
}

// Nodes tick in draw order; a new z-order changes the order from the next tick.
TEST(DirectorTicking, NodesTickInDrawOrderAfterAZOrderChange) {
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    std::string order;
    Node* a = scene->addChild(Node::create(), 0);
    Node* b = scene->addChild(Node::create(), 1);
    a->run(repeatForever(call([&] { order += 'a'; })));
    b->run(repeatForever(call([&] { order += 'b'; })));
    h.step();
    EXPECT_EQ(order, "ab");
    a->setLocalZOrder(2);
    h.step();
    EXPECT_EQ(order, "abba");
}

// A scene with thousands of animated nodes is stepped by a loop of its own,
// which reads ahead in the list: it must step the same nodes in the same
// order. A node that an earlier node's callback removed in that tick is still
// read ahead (the sanitizer build sees that it is still alive) but not stepped.
TEST(DirectorTicking, ThousandsOfNodesStepOnceEachInDrawOrder) {
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    constexpr int kNodes = 5000;
    std::vector<int> stepped;
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        // Made in one order, drawn in the other.
        nodes.push_back(scene->addChild(Node::create(), kNodes - i));
        nodes.back()->run(repeatForever(call([&stepped, i] { stepped.push_back(i); })));
    }
    bool removeLast = false;
    nodes.back()->run(repeatForever(call([&] {
        if (removeLast) {
            nodes.front()->removeFromParent();
        }
    })));
    auto expected = [&](int count) {
        std::vector<int> order;
        for (int i = kNodes - 1; i >= kNodes - count; --i) {
            order.push_back(i);
        }
        return order;
    };
    h.step();
    EXPECT_EQ(stepped, expected(kNodes));
    stepped.clear();
    removeLast = true;
    h.step();
    EXPECT_EQ(stepped, expected(kNodes - 1)) << "the node drawn last was removed first";
}

}  // namespace

namespace {

// The director steps most ticks of a running action straight inside the
// leaf under way, and walks the composition only when a child ends or
// starts; a node stepped on its own always walks it. Both must give the
// same numbers, bit for bit, on every tick: through sequences, eases that
// overshoot, children reached a hair early, and steps of every size.
struct Composition {
    const char* name;
    std::function<ActionPtr(int& calls)> make;
};

class SameNumbersEitherWay : public ::testing::TestWithParam<Composition> {};

TEST_P(SameNumbersEitherWay, AsTheNodesOwnStepping) {
    // Ticks of 1/60 s land on the children's ends a hair early; a tick of 0
    // right after one steps a child whose time in it is a hair below 0.
    const std::vector<double> steps = {kFixedStep, kFixedStep, kFixedStep, 0,   1.0 / 30, 0.37,
                                       0,          kFixedStep, -0.5,       0.1, 1e-10,    0.05};
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    Node* ticked = scene->addChild(Node::create());
    auto alone = Node::create();
    int tickedCalls = 0, aloneCalls = 0;
    for (Node* n : {ticked, alone.get()}) {
        n->setPosition(3, 4);
        n->setOpacity(200);
    }
    ticked->run(GetParam().make(tickedCalls));
    alone->run(GetParam().make(aloneCalls));
    for (int tick = 0; tick < 240; ++tick) {
        const double dt = steps[static_cast<std::size_t>(tick) % steps.size()];
        h.director().tick(dt);
        alone->stepActions(dt);
        SCOPED_TRACE("tick " + std::to_string(tick));
        ASSERT_EQ(ticked->position().x, alone->position().x);
        ASSERT_EQ(ticked->position().y, alone->position().y);
        ASSERT_EQ(ticked->scaleX(), alone->scaleX());
        ASSERT_EQ(ticked->scaleY(), alone->scaleY());
        ASSERT_EQ(ticked->opacity(), alone->opacity());
        ASSERT_EQ(ticked->rotation(), alone->rotation());
        ASSERT_EQ(ticked->isVisible(), alone->isVisible());
        ASSERT_EQ(tickedCalls, aloneCalls);
        ASSERT_EQ(ticked->numberOfRunningActions(), alone->numberOfRunningActions());
    }
}

FinitePtr counted(int& calls) {
    return call([&calls] { ++calls; });
}

INSTANTIATE_TEST_SUITE_P(
    DirectorTicking, SameNumbersEitherWay,
    ::testing::Values(
        Composition{"Move",
                    [](int&) -> ActionPtr {
                        return moveBy(1.3, {40, -7});
                    }},
        Composition{"MoveToThenScale",
                    [](int& c) -> ActionPtr {
                        return seq(moveTo(0.5, {100, 50}), counted(c), scaleTo(0.25, 1.5f, 0.5f));
                    }},
        Composition{"LoopLikeTheBenchmark",
                    [](int& c) -> ActionPtr {
                        return repeatForever(seq(easeSineOut(moveBy(0.5, {40, 10})),
                                                 scaleTo(0.25, 1.2f), fadeTo(0.25, 128), delay(0.1),
                                                 counted(c)));
                    }},
        Composition{"OvershootingEaseOverASequence",
                    [](int& c) -> ActionPtr {
                        return seq(easeBackOut(seq(moveBy(0.3, {30, 0}), fadeTo(0.3, 20))),
                                   counted(c), easeElasticOut(scaleBy(0.6, 2), 0.45f));
                    }},
        Composition{"SequenceInASequenceInAnEase",
                    [](int& c) -> ActionPtr {
                        return repeat(
                            easeBackInOut(seq(delay(0.1),
                                              seq(moveBy(0.2, {5, 5}), counted(c), fadeOut(0.15)),
                                              fadeIn(0.1))),
                            3);
                    }},
        Composition{"ThreeSequencesDeep",
                    [](int& c) -> ActionPtr {
                        return repeatForever(
                            seq(seq(seq(moveBy(0.1, {1, 2}), easeBackIn(scaleTo(0.2, 3))),
                                    fadeTo(0.1, 7)),
                                counted(c)));
                    }},
        Composition{"AnElasticEaseOverTwoSequences",
                    [](int& c) -> ActionPtr {
                        return repeatForever(
                            seq(delay(0.05),
                                easeElasticOut(
                                    seq(moveBy(0.2, {4, 4}), delay(0.05), scaleTo(0.2, 2)), 0.4f),
                                counted(c)));
                    }},
        Composition{"TwoElasticEasesOneInsideTheOther",
                    [](int& c) -> ActionPtr {
                        return easeElasticOut(
                            seq(delay(0.1), easeElasticOut(moveBy(0.4, {20, 5}), 0.3f), counted(c)),
                            0.45f);
                    }},
        Composition{"ShortChildrenReachedAHairEarly",
                    [](int& c) -> ActionPtr {
                        return repeatForever(seq(moveBy(1.0 / 60, {1, 0}), delay(0.05),
                                                 moveBy(0.1, {0, 1}), counted(c)));
                    }},
        Composition{"ChildrenAsLongAsThreeTicks",
                    [](int& c) -> ActionPtr {
                        return repeatForever(seq(delay(0.05), moveBy(0.05, {6, 0}),
                                                 scaleTo(0.05, 2), moveBy(0.05, {0, 6}),
                                                 fadeTo(0.05, 9), counted(c)));
                    }},
        Composition{"SpawnAndJumpAndTurn",
                    [](int& c) -> ActionPtr {
                        return seq(spawn(moveBy(0.4, {9, 9}), rotateBy(0.2, 90)),
                                   jumpBy(0.5, {10, 0}, 20, 2), counted(c), rotateTo(0.3, -45));
                    }},
        Composition{"FasterLoop",
                    [](int& c) -> ActionPtr {
                        return speed(repeatForever(seq(moveBy(0.2, {3, 0}), counted(c))), 1.7f);
                    }}),
    [](const ::testing::TestParamInfo<Composition>& row) { return std::string(row.param.name); });

// What a callback does to actions in the middle of a tick: the first node's
// callback fires on the second tick, before the second node is stepped
// (or, for the last rows, the second node's callback acts on the first,
// which has been stepped already). Each node runs one move right and one up,
// a unit a tick.
struct MidTick {
    const char* name;
    bool secondActs;
    std::function<void(Node* other, Action* right)> act;
    Vec2 afterTwo, afterThree;  // of the node acted on
    // A removed node is gone once its tick is over: where it stood is then
    // what its last action, which notes its place, saw.
    bool removes = false;
};

class ActionsChangedMidTick : public ::testing::TestWithParam<MidTick> {};

TEST_P(ActionsChangedMidTick, StepOnlyWhatIsStillRunning) {
    const MidTick& c = GetParam();
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    Node* nodes[2] = {scene->addChild(Node::create()), scene->addChild(Node::create())};
    Action* right[2] = {};
    Vec2 noted[2];
    for (int i = 0; i < 2; ++i) {
        Node* n = nodes[i];
        right[i] = n->run(moveBy(60 * kFixedStep, {60, 0}));
        n->run(moveBy(60 * kFixedStep, {0, 60}));
        n->run(repeatForever(call([&noted, i, n] { noted[i] = n->position(); })));
    }
    const int actor = c.secondActs ? 1 : 0;
    Node* other = nodes[1 - actor];
    Action* otherRight = right[1 - actor];
    nodes[actor]->run(seq(delay(2 * kFixedStep), call([&] { c.act(other, otherRight); })));
    auto where = [&] { return c.removes ? noted[1 - actor] : other->position(); };
    h.step(2);
    EXPECT_NEAR(where().x, c.afterTwo.x, 1e-3);
    EXPECT_NEAR(where().y, c.afterTwo.y, 1e-3);
    h.step();
    EXPECT_NEAR(where().x, c.afterThree.x, 1e-3);
    EXPECT_NEAR(where().y, c.afterThree.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    DirectorTicking, ActionsChangedMidTick,
    ::testing::Values(MidTick{"OneOfTheLaterNodesActionsStopped",
                              false,
                              [](Node* other, Action* right) { other->stopAction(right); },
                              {1, 2},
                              {1, 3}},
                      MidTick{"TheLaterNodeStoppedAndGivenANewMove",
                              false,
                              [](Node* other, Action*) {
                                  other->stopAllActions();
                                  other->run(moveBy(60 * kFixedStep, {-60, 0}));
                              },
                              {1, 1},
                              {0, 1}},
                      MidTick{"TheLaterNodeRemoved",
                              false,
                              [](Node* other, Action*) { other->removeFromParent(); },
                              {1, 1},
                              {1, 1},
                              true},
                      MidTick{"TheEarlierNodeStoppedAfterItsStep",
                              true,
                              [](Node* other, Action* right) { other->stopAction(right); },
                              {2, 2},
                              {2, 3}},
                      MidTick{"TheEarlierNodeRemovedAfterItsStep",
                              true,
                              [](Node* other, Action*) { other->removeFromParent(); },
                              {2, 2},
                              {2, 2},
                              true}),
    [](const ::testing::TestParamInfo<MidTick>& row) { return std::string(row.param.name); });

// A node whose first action's callback stops every action of its own: the
// actions after it in the node's list do not step in that tick, nor after.
TEST(DirectorTicking, ANodeStoppingItselfStepsNoneOfItsLaterActions) {
    Harness h;
    Scene* scene = h.showScene(Scene::create());
    Node* n = scene->addChild(Node::create());
    n->run(seq(delay(2 * kFixedStep), call([n] { n->stopAllActions(); })));
    n->run(moveBy(60 * kFixedStep, {60, 0}));
    n->run(seq(delay(kFixedStep), fadeTo(60 * kFixedStep, 0)));
    h.step(2);
    EXPECT_NEAR(n->position().x, 1, 1e-3);
    EXPECT_EQ(n->opacity(), 255) << "the fade began on the second tick, after the stop";
    EXPECT_EQ(n->numberOfRunningActions(), 0);
    h.step(2);
    EXPECT_NEAR(n->position().x, 1, 1e-3);
}

}  // namespace
