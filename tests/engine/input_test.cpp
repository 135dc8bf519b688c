// The event dispatcher: who is asked first, who keeps a touch, what a
// switched-off or paused listener hears, and listeners that change the tree
// while they are called.
#include "tests/support/harness.hpp"

#include <engine/action.hpp>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using engine::test::Harness;
using Log = std::vector<std::string>;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { freshLayer(); }

    // A new scene with one layer, replacing the one before.
    void freshLayer() {
        // The earlier scene and its nodes are replaced, so pointers a test took from them must not
        // be used after this.
        h.showScene(Scene::create());
        auto l = std::make_unique<Layer>();
        l->init();
        // The scene owns the layer; this pointer is just a handle that the next freshLayer()
        // overwrites.
        layer = d.runningScene()->addChild(std::move(l));
    }

    // The parent owns the new node and the caller gets a plain pointer. Name a node before passing
    // it to listen(), which reads the name once.
    Node* child(Node* parent, const std::string& name, int z) {
        Node* n = parent->addChild(Node::create(), z);
        n->setName(name);
        return n;
    }

    // Logs "<node>:<event>:<touch id>" for every call the listener gets.
    void listen(Node* node, std::function<bool(const Touch&)> claims = nullptr,
                bool swallow = true) {
        // Copied into the callbacks, so a log entry keeps the name the node had at registration
        // and never reads the node itself.
        const std::string name = node->name();
        auto entry = [this, name](const char* what, const Touch& t) {
            log.push_back(name + ":" + what + ":" + std::to_string(t.id));
        };
        node->addTouchListener({.onBegan =
                                    [entry, claims](const Touch& t) {
                                        entry("began", t);
                                        // With no claims function the listener takes the touches
                                        // it is offered, which together with the default swallow
                                        // hides them from listeners asked later.
                                        return claims ? claims(t) : true;
                                    },
                                .onMoved = [entry](const Touch& t) { entry("moved", t); },
                                .onEnded = [entry](const Touch& t) { entry("ended", t); },
                                .onCancelled = [entry](const Touch& t) { entry("cancelled", t); },
                                .swallow = swallow});
    }

    Harness h;
    // Relies on h being declared above it, as the reference is taken from the harness during
    // construction.
    Director& d = h.director();
    Layer* layer = nullptr;
    Log log;
};

// Declining passes the touch on, so a test can see the whole order in which listeners are asked.
auto never = [](const Touch&) { return false; };

// Drawing runs from behind through layer, a, a1, bBehind and b to tie, and the expected log is
// that list backwards. A child with negative z is drawn before its parent and so asked after it.
// Listeners are added in a different order, so registration order cannot be what decides.
TEST_F(InputTest, ListenersAreAskedInReverseDrawOrder) {
    layer->setName("layer");
    Node* behind = child(layer, "behind", -1);
    Node* a = child(layer, "a", 0);
    Node* a1 = child(a, "a1", 0);
    Node* b = child(layer, "b", 2);
    Node* bBehind = child(b, "bBehind", -1);
    Node* tie = child(layer, "tie", 2);  // same z as b, arrived later: drawn after it
    for (Node* n : {behind, a, a1, b, bBehind, tie, static_cast<Node*>(layer)}) {
        listen(n, never);
    }
    h.down({10, 10});
    EXPECT_EQ(log, (Log{"tie:began:0", "b:began:0", "bBehind:began:0", "a1:began:0", "a:began:0",
                        "layer:began:0", "behind:began:0"}));
}

// One arrangement of two overlapping listeners, with front asked before back because of its higher
// z. Swallowing matters only together with a claim: in "front declines" the swallow flag is set,
// yet back is still asked.
struct ClaimCase {
    const char* name;
    bool frontClaims, frontSwallows, backClaims;
    Log expected;
};

const ClaimCase kClaims[] = {
    {"front claims and swallows",
     true,
     true,
     true,
     {"front:began:0", "front:moved:0", "front:ended:0"}},
    {"front claims without swallowing",
     true,
     false,
     true,
     {"front:began:0", "back:began:0", "front:moved:0", "back:moved:0", "front:ended:0",
      "back:ended:0"}},
    {"front declines",
     false,
     true,
     true,
     {"front:began:0", "back:began:0", "back:moved:0", "back:ended:0"}},
    {"nobody claims", false, true, false, {"front:began:0", "back:began:0"}},
};

TEST_F(InputTest, ClaimerAloneGetsTheRestOfItsTouch) {
    for (const ClaimCase& c : kClaims) {
        SCOPED_TRACE(c.name);
        // A new layer removes the listeners of the previous case, which would otherwise answer
        // this touch too.
        freshLayer();
        log.clear();
        Node* back = child(layer, "back", 0);
        Node* front = child(layer, "front", 1);
        // Capturing the case by reference is fine because kClaims has static lifetime.
        listen(back, [&c](const Touch&) { return c.backClaims; });
        listen(
            front, [&c](const Touch&) { return c.frontClaims; }, c.frontSwallows);
        h.down({10, 10});
        h.move({20, 20});
        h.up({20, 20});
        EXPECT_EQ(log, c.expected);
    }
}

// The left listener claims touches with x below 384, half the design width. Touch 1 at x = 100
// stops there; touch 2 at x = 600 is declined and falls to back. Their moves are interleaved to
// show that each id keeps its own claimer, whatever the other touch does.
TEST_F(InputTest, EachTouchIdIsDeliveredOnItsOwn) {
    Node* back = child(layer, "back", 0);
    Node* left = child(layer, "left", 1);
    listen(back);
    listen(left, [](const Touch& t) { return t.location.x < 384; });
    h.down(Harness::world(100, 500), 1);
    h.down(Harness::world(600, 500), 2);
    h.move(Harness::world(610, 500), 2);
    h.move(Harness::world(110, 500), 1);
    h.up(Harness::world(110, 500), 1);
    h.move(Harness::world(620, 500), 2);
    h.up(Harness::world(620, 500), 2);
    // Ids nobody claimed, and an end that never began, go nowhere.
    h.move(Harness::world(10, 10), 3);
    h.up(Harness::world(10, 10), 4);
    h.cancel(Harness::world(10, 10), 5);
    EXPECT_EQ(log, (Log{"left:began:1", "left:began:2", "back:began:2", "back:moved:2",
                        "left:moved:1", "left:ended:1", "back:moved:2", "back:ended:2"}));
}

// A cancel replaces the end rather than preceding it, and it drops the claim, so the later move
// and up with the same id log nothing.
TEST_F(InputTest, CancelledTouchIsReportedAsSuchAndThenForgotten) {
    listen(child(layer, "n", 0));
    h.down({10, 10});
    h.cancel({10, 10});
    h.move({20, 20});
    h.up({20, 20});
    EXPECT_EQ(log, (Log{"n:began:0", "n:cancelled:0"}));

    // A second began for an id whose end was lost cancels the first.
    log.clear();
    h.down({10, 10});
    h.down({30, 30});
    h.up({30, 30});
    EXPECT_EQ(log, (Log{"n:began:0", "n:cancelled:0", "n:began:0", "n:ended:0"}));
}

// Touch 1 is claimed before the switch and touch 2 begins after it. The move and the key vanish,
// but the end of touch 1 still arrives, so a listener that saw a began is not left waiting. Touch
// 2 was never claimed, so its up is silent.
TEST_F(InputTest, SwitchedOffDropsNewTouchesMovesAndKeysButEndsClaimedOnes) {
    Node* n = child(layer, "n", 0);
    listen(n);
    int keys = 0;
    n->addKeyListener({.onReleased = [&](int) { ++keys; }});
    h.down({10, 10}, 1);
    d.dispatcher().setEnabled(false);
    h.down({10, 10}, 2);
    h.move({20, 20}, 1);
    h.key(kKeyBack);
    h.up({20, 20}, 1);
    h.up({20, 20}, 2);
    // Switching on again does not replay what was dropped; only a new touch is heard.
    d.dispatcher().setEnabled(true);
    h.tap({10, 10}, 3);
    EXPECT_EQ(log, (Log{"n:began:1", "n:ended:1", "n:began:3", "n:ended:3"}));
    EXPECT_EQ(keys, 0);
}

TEST_F(InputTest, FadeTurnsInputOffUntilItsEnd) {
    auto next = Scene::create();
    // The pointer stays usable after the scene is moved into the director, since moving the owner
    // does not move the node.
    Node* n = next->addChild(Node::create());
    n->setName("n");
    listen(n);
    d.replaceScene(std::move(next), Fade{1.0});
    h.tap({10, 10}, 1);
    h.advance(0.5);
    h.tap({10, 10}, 2);
    // Half a second is 30 ticks, so this brings the one-second fade to tick 59, where touches are
    // still dropped. The next step is the 60th and turns input back on.
    h.step(29);
    h.tap({10, 10}, 3);
    EXPECT_TRUE(log.empty());
    h.step();
    h.tap({10, 10}, 4);
    EXPECT_EQ(log, (Log{"n:began:4", "n:ended:4"}));
}

// Touch 1 is claimed below before the push. Its move and up are then lost to both scenes: below is
// covered, and top never claimed that id. Below gets no cancel either, so a listener cannot count
// on an end for every began when a scene is pushed over it. After the pop, new touches reach it
// again.
TEST_F(InputTest, SceneUnderAPushedSceneHearsNothing) {
    Node* below = child(layer, "below", 0);
    listen(below);
    int belowKeys = 0;
    below->addKeyListener({.onReleased = [&](int) { ++belowKeys; }});
    h.down({10, 10}, 1);

    auto popup = Scene::create();
    Node* top = popup->addChild(Node::create());
    top->setName("top");
    listen(top);
    d.pushScene(std::move(popup));
    h.move({20, 20}, 1);
    h.up({20, 20}, 1);
    h.tap({10, 10}, 2);
    h.key(kKeyBack);
    d.popScene();
    h.tap({10, 10}, 3);
    EXPECT_EQ(log, (Log{"below:began:1", "top:began:2", "top:ended:2", "below:began:3",
                        "below:ended:3"}));
    EXPECT_EQ(belowKeys, 0);
}

// Front declines, so back would normally be asked next, but it left the tree during the same
// dispatch and must be skipped.
TEST_F(InputTest, ListenerThatRemovesNodesSilencesTheirListeners) {
    Node* back = child(layer, "back", 0);
    Node* front = child(layer, "front", 1);
    listen(back);
    front->addTouchListener({.onBegan =
                                 [&](const Touch&) {
                                     log.push_back("front:began");
                                     back->removeFromParent();
                                     return false;
                                 },
                             .swallow = true});
    h.down({10, 10}, 1);
    EXPECT_EQ(log, (Log{"front:began"}));

    // A node that removes itself while claiming: the rest of its touch is
    // dropped, also once the frame has destroyed it.
    log.clear();
    Node* self = child(layer, "self", 5);
    self->addTouchListener({.onBegan =
                                [&](const Touch&) {
                                    log.push_back("self:began");
                                    self->removeFromParent();
                                    // Claims the touch although the node has already left the
                                    // tree, so the dispatcher must not act on that claim later.
                                    return true;
                                },
                            .onMoved = [&](const Touch&) { log.push_back("self:moved"); },
                            .onEnded = [&](const Touch&) { log.push_back("self:ended"); },
                            .swallow = true});
    h.down({10, 10}, 2);
    // Sent before the step, while the removed node may still exist; the move and up after the step
    // cover the time when it is gone.
    h.move({20, 20}, 2);
    h.step();
    h.move({30, 30}, 2);
    h.up({30, 30}, 2);
    EXPECT_EQ(log, (Log{"self:began"}));
}

// Pixel (540, 960) is the middle of the 1080x1920 screen and becomes (384, 512) in design units.
// Pixel (0, 0) becomes y = 1024, because design y grows upwards while pixel y grows downwards.
TEST_F(InputTest, TouchCarriesDesignLocationAndDevicePixel) {
    std::vector<Touch> seen;
    layer->setScale(0.8f);
    layer->setPosition(0, 100);
    layer->addTouchListener({.onBegan = [&](const Touch& t) {
        seen.push_back(t);
        // Declining is enough here, since the began callback already has the touch; it also spares
        // the test from ending the three touches.
        return false;
    }});
    h.down(Harness::pixel(540, 960), 1);
    h.down(Harness::pixel(0, 0), 2);
    h.down(Harness::layer(100, 200), 3);  // through the scaled, moved layer
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].location.x, 384, 1e-3);
    EXPECT_NEAR(seen[0].location.y, 512, 1e-3);
    EXPECT_EQ(seen[0].screenLocation, Vec2(540, 960));
    EXPECT_NEAR(seen[1].location.y, 1024, 1e-3);
    // Goes back through the layer's scale and position, so the result should be the layer point
    // the harness was given.
    const Vec2 back = layer->convertToNodeSpace(seen[2].location);
    EXPECT_NEAR(back.x, 100, 1e-2);
    EXPECT_NEAR(back.y, 200, 1e-2);
}

TEST_F(InputTest, KeyListenersGetTheCodeAndMayLeaveACallbackEmpty) {
    // With no listener in the tree the key must simply pass; the list checked below holds only the
    // two later keys.
    h.key(kKeyBack);  // nobody listens yet
    std::vector<int> released;
    // Only the release callback is set. Code 42 shows that the listener is handed whatever key
    // came, not just the back key.
    layer->addKeyListener({.onReleased = [&](int k) { released.push_back(k); }});
    h.key(kKeyBack);
    h.key(42);
    EXPECT_EQ(released, (std::vector<int>{kKeyBack, 42}));
}

}  // namespace
