// Nodes: boxes and conversions under every kind of transform, drawing order,
// look-ups, and what entering, leaving and removal do to a subtree.
#include "draw_recorder.hpp"

#include <engine/action.hpp>
#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/node.hpp>
#include <engine/renderer.hpp>
#include <engine/sprite.hpp>
#include <engine/view.hpp>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Each case builds a small tree of nodes by hand and checks numbers worked out on paper, so most
// need no window or real renderer. The fixture puts a fresh view on the shared Director before a
// case and clears it afterwards; a second fixture on top does the same for the shared asset
// catalog. Drawing is observed through visit(), with a recorder or logging nodes standing at the
// far end. Time moves only when a case calls tick() on the Director or stepSchedules() on one
// node, so firing and destruction happen at known steps.
class NodeTest : public ::testing::Test {
protected:
    // Reset comes first because the Director is a singleton and may hold state from elsewhere. The
    // design size of 768 x 1024, not the 1080 x 1920 window, is what layers and scenes report as
    // their content size below.
    void SetUp() override {
        Director::instance().reset();
        auto view = std::make_unique<View>("test", Size{1080, 1920});
        view->setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
        Director::instance().setView(std::move(view));
    }
    void TearDown() override { Director::instance().reset(); }
};

// Compares the lower-left corner and the size with a tolerance, since turned boxes pass through
// sines and cosines and seldom come out exact.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1e-3) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}

// One transform and the box it must give in the parent's space. Rotations are in degrees; expected
// is written as left, bottom, width, height, and its size stays positive even when a scale is
// negative.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    Vec2 position;
    float scaleX, scaleY;
    float rotation, rotationY;
    Rect expected;
};

// All on a 100 x 50 node.
const BoxCase kBoxes[] = {
    {"centre anchor", {0.5f, 0.5f}, {200, 300}, 1, 1, 0, 0, {150, 275, 100, 50}},
    {"corner anchor", {0, 0}, {10, 20}, 1, 1, 0, 0, {10, 20, 100, 50}},
    {"top-right anchor scaled", {1, 1}, {0, 0}, 2, 2, 0, 0, {-200, -100, 200, 100}},
    {"mirrored", {0, 0}, {10, 20}, -1, 1, 0, 0, {-90, 20, 100, 50}},
    {"mirrored and squeezed", {0.5f, 0.5f}, {0, 0}, -2, 0.5f, 0, 0, {-100, -12.5f, 200, 25}},
    {"upside down", {0, 0}, {0, 0}, 1, -1, 0, 0, {0, -50, 100, 50}},
    {"quarter turn about centre", {0.5f, 0.5f}, {0, 0}, 1, 1, 90, 0, {-25, -50, 50, 100}},
    // Clockwise: the node's +x edge swings down below its origin.
    {"quarter turn about corner", {0, 0}, {0, 0}, 1, 1, 90, 0, {0, -100, 50, 100}},
    {"turned about the vertical axis", {0.5f, 0.5f}, {0, 0}, 1, 1, 0, 60, {-25, -25, 50, 50}},
};

// The anchor is the point that lands on the position and stays fixed under scale and turn. For
// "mirrored and squeezed", scale -2 by 0.5 about the centre spreads x over -100..100 and y over
// -12.5..12.5. A turn of 60 about the vertical axis narrows the width by cos 60 = 0.5, so 100
// becomes 50 and the height is kept.
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    for (const BoxCase& c : kBoxes) {
        auto n = Node::create();
        n->setContentSize({100, 50});
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setRotationY(c.rotationY);
        expectRect(n->boundingBox(), c.expected, c.name);
    }
}

// At scale 1 the position names the lower-left corner, yet scaling happens about the centre.
// Halving 768 x 1024 therefore moves the corner inwards by a quarter of each side, 192 and 256, on
// top of the position (10, 20).
TEST_F(NodeTest, LayerIsPlacedByItsCornerAndTurnsAboutItsAnchor) {
    Layer layer;
    ASSERT_TRUE(layer.init());
    EXPECT_EQ(layer.contentSize(), Size(768, 1024));
    layer.setPosition(10, 20);
    expectRect(layer.boundingBox(), {10, 20, 768, 1024}, "unscaled");
    layer.setScale(0.5f);
    expectRect(layer.boundingBox(), {10 + 192, 20 + 256, 384, 512}, "half size about centre");
    auto scene = Scene::create();
    EXPECT_EQ(scene->contentSize(), Size(768, 1024));
    expectRect(scene->boundingBox(), {0, 0, 768, 1024}, "scene");
}

// Three levels, each with a different kind of transform, so that a parent skipped or applied in
// the wrong order changes the result.
TEST_F(NodeTest, ConversionsGoThroughEveryParent) {
    auto root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* arm = root->addChild(Node::create());
    arm->setPosition(10, 0);
    arm->setRotation(90);
    Node* hand = arm->addChild(Node::create());
    hand->setPosition(5, 0);

    // hand origin: arm space (5, 0) -> turned clockwise (0, -5) -> + (10, 0)
    // -> root scale 2 and move (100, 100).
    const Vec2 w = hand->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 90, 1e-4);
    const Vec2 local = hand->convertToNodeSpace({120, 90});
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);

    // Going to node space and back must return the starting point. The tolerance is wider than
    // above because coordinates near 1000 leave a float fewer digits after the point.
    for (Vec2 p : {Vec2{0, 0}, Vec2{-33, 71}, Vec2{768, 1024}}) {
        const Vec2 back = hand->convertToWorldSpace(hand->convertToNodeSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // The box stays in the parent's space, untouched by the grandparent.
    hand->setContentSize({4, 2});
    expectRect(hand->boundingBox(), {5, 0, 4, 2}, "hand in arm space");
}

class SpriteTest : public NodeTest {
protected:
    // The base set-up runs first, then the catalog is emptied so that only the two images written
    // here are known. Tear-down goes in the reverse order.
    void SetUp() override {
        NodeTest::SetUp();
        Assets::instance().reset();
        // A file per case: ctest runs the cases side by side, and one writing
        // the catalog while another reads it fails the reader.
        const auto file = std::filesystem::path(testing::TempDir()) /
                          (std::string("sprite_catalog_") +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before loadCatalog opens it.
        std::ofstream(file) << R"({"images": [{"name": "wide.png", "size": [30, 20]},
                                             {"name": "tall.png", "size": [10, 50]}]})";
        ASSERT_TRUE(Assets::instance().loadCatalog(file));
    }
    void TearDown() override {
        Assets::instance().reset();
        NodeTest::TearDown();
    }
};

// Sprites are anchored at their centre, so the position stays put while the box changes around it:
// 30 x 20 at (100, 100) starts at (85, 90), and 10 x 50 starts at (95, 75). A sprite without an
// image has no size.
TEST_F(SpriteTest, NewTextureBringsItsOwnSize) {
    auto s = Sprite::create("wide.png");
    s->setPosition(100, 100);
    expectRect(s->boundingBox(), {85, 90, 30, 20}, "centred on its position");
    s->setTexture("tall.png");
    EXPECT_EQ(s->imageFile(), "tall.png");
    expectRect(s->boundingBox(), {95, 75, 10, 50}, "after the change");
    EXPECT_EQ(Sprite::create()->contentSize(), Size(0, 0));
}

// With the anchor in the corner, the quad runs from (10, 20) to (40, 40). Flipping must swap only
// the texture coordinates and leave the corners where they are.
TEST_F(SpriteTest, DrawsItsQuadWithFlipsAndOpacity) {
    auto s = Sprite::create("wide.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 20);
    s->setOpacity(254);
    s->setFlippedX(true);
    s->setColor({200, 100, 50});
    test::DrawRecorder r;
    s->visit(r, Affine::identity());
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.images, std::vector<std::string>{"wide.png"});
    // This refers into r.batches, so it must not be used once the batches are cleared further
    // down.
    const auto& v = r.batches[0].vertices;
    // The sizes are asserted, not just expected, because the loop below indexes the vertices and
    // would run past the end of a shorter list.
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(r.batches[0].indices.size(), 6u);
    // Bottom-left, bottom-right, top-right, top-left; v = 0 is the image's top.
    const float want[4][4] = {{10, 20, 1, 1}, {40, 20, 0, 1}, {40, 40, 0, 0}, {10, 40, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
        EXPECT_EQ(v[i].a, 254) << i;
        EXPECT_EQ(v[i].r, 200) << i;
    }
    // With the horizontal flip off and the vertical one on, the bottom-left corner goes back to u
    // = 0 and takes v = 0, the top of the image.
    s->setFlippedX(false);
    s->setFlippedY(true);
    r.batches.clear();
    s->visit(r, Affine::identity());
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_FLOAT_EQ(r.batches[0].vertices[0].u, 0);
    EXPECT_FLOAT_EQ(r.batches[0].vertices[0].v, 0);
    // Opacity belongs to the node alone.
    Node* child = s->addChild(Sprite::create("tall.png"));
    // The child is drawn after its parent, so it is the second batch. It keeps alpha 255 although
    // the parent is at 254.
    r.batches.clear();
    s->visit(r, Affine::identity());
    ASSERT_EQ(r.batches.size(), 2u);
    EXPECT_EQ(r.batches[1].vertices[0].a, 255);
    EXPECT_EQ(child->opacity(), 255);
}

// Records the order in which nodes draw.
class Marker : public Node {
public:
    // The log is borrowed: it must outlive the nodes that write to it.
    Marker(std::string tagName, std::vector<std::string>* log) : log_(log) {
        setName(std::move(tagName));
    }
    void draw(Renderer&, const Affine&) override { log_->push_back(name()); }

private:
    std::vector<std::string>* log_;
};

// A node draws itself between its children: those with negative z come before it, the rest after
// it. Each child brings its whole subtree along, which is why e.child follows e directly and
// precedes the parent.
TEST_F(NodeTest, DrawOrderByZThenArrival) {
    std::vector<std::string> drawn;
    auto parent = std::make_unique<Marker>("parent", &drawn);
    auto add = [&](const char* name, int z) {
        return parent->addChild(std::make_unique<Marker>(name, &drawn), z);
    };
    Node* a = add("a", 0);
    add("b", -1);
    add("c", 0);
    add("d", 1);
    Node* e = add("e", -1);
    e->addChild(std::make_unique<Marker>("e.child", &drawn));

    NullRenderer r;
    parent->visit(r, Affine::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "e", "e.child", "parent", "a", "c", "d"}));

    // Re-ordering counts as arriving anew; hiding hides the whole subtree.
    a->setLocalZOrder(0);
    e->setVisible(false);
    drawn.clear();
    parent->visit(r, Affine::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "parent", "c", "a", "d"}));
}

// Enough siblings that a sort which is not stable would shuffle equal z.
TEST_F(NodeTest, EqualZKeepsArrivalOrderAmongManySiblings) {
    auto parent = Node::create();
    std::vector<Node*> byZ[3];
    for (int i = 0; i < 120; ++i) {
        // Since 7 leaves remainder 1 when divided by 3, z cycles through -1, 0, 1 and neighbours
        // never share a value. Each group ends up with 40 nodes scattered over the insertion
        // order.
        const int z = (i * 7) % 3 - 1;
        byZ[z + 1].push_back(parent->addChild(Node::create(), z));
    }
    std::vector<Node*> expected;
    for (const auto& group : byZ) {
        expected.insert(expected.end(), group.begin(), group.end());
    }
    // children() gives the siblings in draw order, so the groups joined from lowest z to highest
    // are the full expected list.
    EXPECT_EQ(parent->children(), expected);
}

TEST_F(NodeTest, LookUpsByTagAndName) {
    auto root = Node::create();
    // Added first but drawn last, because z 5 sorts behind the -5 of the next node. Look-ups that
    // followed insertion order would find this one.
    Node* late = root->addChild(Node::create(), 5);
    late->setTag(7);
    Node* early = root->addChild(Node::create(), -5);
    early->setTag(7);
    Node* deep = early->addChild(Node::create());
    deep->setName("upperStitches[3]");
    Node* shallow = late->addChild(Node::create());
    shallow->setName("upperStitches[3]");

    EXPECT_EQ(root->childByTag(7), early);  // first in draw order
    EXPECT_EQ(root->childByTag(kNoTag), nullptr);
    EXPECT_EQ(Node::create()->tag(), kNoTag);
    EXPECT_EQ(root->childByName("upperStitches[3]"), nullptr);  // not a direct child
    EXPECT_EQ(root->findByName("upperStitches[3]"), deep);      // depth first
    EXPECT_EQ(root->findByName("missing"), nullptr);
}

// Counts its enters and exits and notes its own destruction.
class Probe : public Node {
public:
    // The counter is borrowed and is written from the destructor, so it has to be declared before
    // whatever owns the probe.
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }
    void onEnter() override { ++enters; }
    void onExit() override { ++exits; }
    int enters = 0, exits = 0;

private:
    int* destroyed_;
};

TEST_F(NodeTest, EnterAndRemovalWalkTheSubtree) {
    int destroyed = 0;
    auto scene = Scene::create();
    Scene* s = scene.get();
    Director::instance().runWithScene(std::move(scene));
    // The case relies on the scene running only after this tick, so it comes before the check and
    // before children are added.
    Director::instance().tick(1.0 / 60);
    ASSERT_TRUE(s->isRunning());

    // The branch is put together outside the scene, so its leaf must not run yet. Attaching the
    // top node then has to enter the whole subtree, each node once.
    auto branch = std::make_unique<Probe>(&destroyed);
    Probe* leaf = branch->addChild(std::make_unique<Probe>(&destroyed));
    EXPECT_FALSE(leaf->isRunning());
    Probe* b = s->addChild(std::move(branch));
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    EXPECT_EQ(leaf->enters, 1);

    bool fired = false;
    // A pending action and a pending schedule, neither due yet, give the removal something to stop
    // on the leaf, although only its parent is removed.
    leaf->run(seq(delay(1), call([&] { fired = true; })));
    leaf->scheduleOnce("later", 0.5f, [&] { fired = true; });
    // The raw pointers b and leaf stay valid until the next tick destroys both nodes. Checks that
    // read them must therefore stand before that tick.
    s->removeChild(b);

    // Stopped and out of the scene at once, destroyed when the tick is over.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(leaf->exits, 1);
    EXPECT_EQ(leaf->numberOfRunningActions(), 0);
    EXPECT_FALSE(leaf->isScheduled("later"));
    EXPECT_EQ(destroyed, 0);
    Director::instance().tick(1.0 / 60);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(fired);
}

// Ninety steps of 1/60 s make 1.5 s, and rounding in the running sum must not push the call to
// tick 91. The loop goes on to 200 to show that it does not fire again.
TEST_F(NodeTest, ScheduleFiresOnceOnTheTickItIsDue) {
    auto n = Node::create();
    int calls = 0;
    int firedOnTick = 0;
    n->scheduleOnce("replace", 1.5f, [&] { ++calls; });
    for (int tick = 1; tick <= 200; ++tick) {
        n->stepSchedules(1.0 / 60);
        if (calls == 1 && firedOnTick == 0) {
            firedOnTick = tick;
        }
    }
    EXPECT_EQ(firedOnTick, 90);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("replace"));
}

// The first call would be due at 1.0 s. Arming the key again at 0.5 s replaces it and restarts the
// wait, so nothing happens at 1.25 s and the new call fires at 1.5 s.
TEST_F(NodeTest, ScheduleKeyRearmsAndCallbacksMayArmAgain) {
    auto n = Node::create();
    std::vector<std::string> log;
    n->scheduleOnce("hint", 1, [&] { log.push_back("first"); });
    n->stepSchedules(0.5);
    n->scheduleOnce("hint", 1, [&] { log.push_back("rearmed"); });  // from now, new call
    n->stepSchedules(0.75);
    EXPECT_TRUE(log.empty());
    n->stepSchedules(0.25);
    EXPECT_EQ(log, std::vector<std::string>{"rearmed"});

    // A call that arms its own key again, even with no delay, waits a tick.
    int loops = 0;
    // A named std::function lets the callback refer to itself. It is captured by reference, so it
    // must live as long as the node may still call it.
    std::function<void()> again = [&] {
        ++loops;
        n->scheduleOnce("loop", 0, again);
    };
    n->scheduleOnce("loop", 0, again);
    n->stepSchedules(1);
    EXPECT_EQ(loops, 1);
    n->stepSchedules(1);
    EXPECT_EQ(loops, 2);
    n->unschedule("loop");
    n->stepSchedules(1);
    EXPECT_EQ(loops, 2);
}

// Both calls are due in the same step. The first takes the node out of its parent, which must
// cancel the second although the step is still under way. The child is still read afterwards, so
// removal may not destroy it on the spot.
TEST_F(NodeTest, ScheduledCallMayRemoveItsOwnNode) {
    auto parent = Node::create();
    Node* child = parent->addChild(Node::create());
    bool other = false;
    child->scheduleOnce("go", 0.1f, [&] { child->removeFromParent(); });
    child->scheduleOnce("other", 0.1f, [&] { other = true; });
    child->stepSchedules(0.2);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_FALSE(other);
    EXPECT_FALSE(child->isScheduled("other"));
}

}  // namespace
