// Skeletal animation: the order in which a track plays its entries, the
// pose each timeline gives, drawing from the atlas, and files that are
// missing or broken.
#include "draw_recorder.hpp"
#include "fixture_path.hpp"
#include "skeleton_data.hpp"
#include "tests/support/harness.hpp"

#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/skeleton.hpp>

#include <algorithm>
#include <gtest/gtest.h>
#include <variant>

namespace {

using namespace engine;
using test::fixture;

// Plays small skeleton fixtures and checks them in three ways: the name each track reports over
// time, the quads drawn for a pose, and what remains when files are missing or broken. show() puts
// a skeleton at (200, 300) in a new scene, and the harness then moves time. The queue and pose
// tests run from tables whose times count from that moment. The atlas tests at the end call the
// text parser directly, without a scene or files.
const std::string kArm = "skeletons/arm";

class SkeletonTest : public ::testing::Test {
protected:
    // The scene owns the skeleton, and the returned pointer only observes it. Expected positions
    // in the tests are offsets from the (200, 300) set here.
    SkeletonAnimation* show(const std::string& base, float scale = 1) {
        auto scene = Scene::create();
        auto* sk = scene->addChild(
            SkeletonAnimation::create(fixture(base + ".json"), fixture(base + ".atlas"), scale));
        sk->setPosition(200, 300);
        h_.showScene(std::move(scene));
        return sk;
    }
    test::Harness h_;
};

// --- the queue ------------------------------------------------------------------

struct Set {
    int track;
    const char* name;
    bool loop;
};
struct Add {
    int track;
    const char* name;
    bool loop;
    // Seconds to wait after the entry before it has ended; on an empty track it has no effect.
    float delay;
};
struct Expect {
    int track;
    // An empty string stands for a track on which nothing was ever started.
    const char* playing;
};
struct Event {
    // Seconds since the skeleton was shown, not since the last event. Events must be listed in
    // rising order, because time only moves forward, and those with equal times run in the order
    // written.
    double at;
    std::variant<Set, Add, Expect> what;
};
struct QueueCase {
    const char* name;
    std::string base;  // the arm's animations: turn 1 s, grow 2 s, hop 1 s
    std::vector<Event> events;
};

// In the first case hop starts at 1 + 2 + 0.5 = 3.5, and grow is still reported during the wait.
// In the second, grow is added at 2.3 but starts at 3.0, when the third loop ends. In the third,
// hop ends at 1.5 and is still named at 4.0, since a finished one-shot stays current until
// something follows it.
const QueueCase kQueues[] = {
    {"entries follow in order, delay after the end",
     kArm,
     {{0, Set{1, "turn", false}},
      {0, Add{1, "grow", false, 0}},
      {0, Add{1, "hop", true, 0.5f}},
      {0.5, Expect{1, "turn"}},
      {1.1, Expect{1, "grow"}},
      {3.4, Expect{1, "grow"}},
      {3.6, Expect{1, "hop"}},
      {9.0, Expect{1, "hop"}}}},
    {"a loop hands over at the end of the loop in progress",
     kArm,
     {{0, Set{1, "turn", true}},
      {2.3, Add{1, "grow", false, 0}},
      {2.9, Expect{1, "turn"}},
      {3.1, Expect{1, "grow"}}}},
    {"set drops the queue",
     kArm,
     {{0, Set{1, "turn", false}},
      {0, Add{1, "grow", false, 0}},
      {0.5, Set{1, "hop", false}},
      {1.2, Expect{1, "hop"}},
      {4.0, Expect{1, "hop"}}}},
    {"add on an empty track plays at once; tracks run apart",
     kArm,
     {{0, Add{0, "grow", false, 3}},
      {0, Set{1, "turn", false}},
      {0, Add{1, "hop", false, 0}},
      {0.1, Expect{0, "grow"}},
      {1.1, Expect{1, "hop"}},
      {1.1, Expect{0, "grow"}},
      {1.1, Expect{2, ""}}}},
    {"an entry added after a one-shot ended starts at once",
     kArm,
     {{0, Set{1, "turn", false}}, {2.0, Add{1, "hop", false, 0}}, {2.05, Expect{1, "hop"}}}},
    {"a placeholder gives every name a second",
     "skeletons/missing",
     {{0, Set{1, "Idle_eb", true}},
      {0.2, Add{1, "Random", false, 0}},
      {0.9, Expect{1, "Idle_eb"}},
      {1.1, Expect{1, "Random"}},
      {2.5, Add{1, "Idle_eb", true, 0}},
      {2.55, Expect{1, "Idle_eb"}}}},
    {"an unknown name plays for a second",
     kArm,
     {{0, Set{1, "no-such", false}},
      {0, Add{1, "turn", false, 0}},
      {0.9, Expect{1, "no-such"}},
      {1.1, Expect{1, "turn"}}}},
};

TEST_F(SkeletonTest, TracksPlayTheirQueueInOrder) {
    for (const auto& c : kQueues) {
        // A new skeleton for each case, so no track carries over entries from the case before; now
        // starts again at 0 with it.
        SkeletonAnimation* sk = show(c.base);
        double now = 0;
        for (const auto& e : c.events) {
            // Events at the same moment act without a tick between them, so several calls can
            // build up a queue before it plays.
            if (e.at > now) {
                h_.advance(e.at - now);
                now = e.at;
            }
            if (const auto* s = std::get_if<Set>(&e.what)) {
                sk->setAnimation(s->track, s->name, s->loop);
            } else if (const auto* a = std::get_if<Add>(&e.what)) {
                sk->addAnimation(a->track, a->name, a->loop, a->delay);
            } else {
                const auto& x = std::get<Expect>(e.what);
                EXPECT_EQ(sk->currentAnimation(x.track), x.playing) << c.name << " at " << e.at;
            }
        }
    }
}

// --- the pose -------------------------------------------------------------------

struct QuadCentre {
    Vec2 centre;
    std::size_t batch;
};

// Reads the first quad of each batch, which suits the arm because each of its slots arrives as a
// batch of its own. The result is in drawing order: upper arm, lower arm, eye.
std::vector<Vec2> centres(const test::DrawRecorder& r) {
    std::vector<Vec2> out;
    for (const auto& b : r.batches) {
        const auto& v = b.vertices;
        out.push_back({(v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2});
    }
    return out;
}

TEST_F(SkeletonTest, TimelinesPoseTheBones) {
    // The upper arm is a 100-long box centred 50 along its bone, the lower
    // one 25 along a bone 100 out on the upper; the node stands at (200, 300).
    struct Case {
        const char* anim;  // "" for the setup pose
        bool loop;
        double at;
        float scale;
        // Centres as offsets from the node, with the skeleton's scale already included.
        Vec2 upper, lower;
    };
    // Turn reaches 90 degrees in 1 s, so at 0.5 it stands at 45 and the upper centre is 50 *
    // 0.7071 = 35.355 on both axes, the lower 125 * 0.7071 = 88.388. Wrapped to 0.25 it stands at
    // 22.5 degrees. Grow at 1.0 has scale 1.5, which turns 50 into 75 and 125 into 187.5. Half-way
    // from 170 to -170 is 180, pointing along -x; the long way round would pass through 0.
    const Case cases[] = {
        {"", false, 0.5, 1, {50, 0}, {125, 0}},
        {"turn", false, 0.5, 1, {35.355f, 35.355f}, {88.388f, 88.388f}},
        {"turn", false, 3.0, 1, {0, 50}, {0, 125}},                        // holds the last key
        {"turn", true, 1.25, 1, {46.194f, 19.134f}, {115.485f, 47.835f}},  // wrapped to 0.25
        {"hop", false, 0.25, 1, {50, 50}, {125, 50}},
        {"hop", false, 0.75, 1, {50, 100}, {125, 100}},  // stepped: holds
        {"grow", false, 1.0, 1, {75, 0}, {187.5f, 0}},   // children scale too
        {"wrap", false, 0.5, 1, {-50, 0}, {-125, 0}},    // 170 to -170 the short way
        {"turn", false, 1.0, 2, {0, 100}, {0, 250}},     // skeleton scale
    };
    for (const auto& c : cases) {
        SkeletonAnimation* sk = show(kArm, c.scale);
        if (*c.anim != '\0') {
            sk->setAnimation(0, c.anim, c.loop);
        }
        h_.advance(c.at);
        test::DrawRecorder r;
        sk->draw(r, sk->nodeToWorldTransform());
        const auto got = centres(r);
        // Three quads are required before got[0] and got[1] are read; the third is the eye, whose
        // place isn't checked here.
        ASSERT_EQ(got.size(), 3u) << c.anim;
        const std::string what = std::string(c.anim) + " at " + std::to_string(c.at);
        EXPECT_NEAR(got[0].x, 200 + c.upper.x, 0.6) << what;
        EXPECT_NEAR(got[0].y, 300 + c.upper.y, 0.6) << what;
        EXPECT_NEAR(got[1].x, 200 + c.lower.x, 0.6) << what;
        EXPECT_NEAR(got[1].y, 300 + c.lower.y, 0.6) << what;
    }
}

TEST_F(SkeletonTest, SlotsDrawTheirRegionFromTheAtlasPage) {
    SkeletonAnimation* sk = show(kArm);
    sk->setAnimation(0, "blink", true);
    h_.advance(0.75);
    test::DrawRecorder r;
    sk->draw(r, sk->nodeToWorldTransform());
    ASSERT_EQ(r.batches.size(), 3u);
    // The recorder notes an image for each batch, so the one page shows up three times.
    EXPECT_EQ(r.images, std::vector<std::string>(3, fixture("skeletons/arm.png")));
    const auto& upper = r.batches[0].vertices;
    const auto& lower = r.batches[1].vertices;
    const auto& eye = r.batches[2].vertices;
    // Upright: bottom-left corner at the region's lower-left, v down the page.
    EXPECT_FLOAT_EQ(upper[0].u, 0);
    // The page is 256 x 128 and the upper arm's region is 100 x 20 at its top-left corner. The
    // bottom edge is therefore at v = 20 / 128 and the top edge at 0.
    EXPECT_FLOAT_EQ(upper[0].v, 20.0f / 128);
    EXPECT_FLOAT_EQ(upper[2].u, 100.0f / 256);
    EXPECT_FLOAT_EQ(upper[2].v, 0);
    // The tip is stored a quarter turn counter-clockwise in a 20 x 50 box at
    // (100, 0): the upright top-left corner lies at the box's bottom-left.
    EXPECT_FLOAT_EQ(lower[3].u, 100.0f / 256);
    EXPECT_FLOAT_EQ(lower[3].v, 50.0f / 128);
    // Going from top-left to top-right on the upright quad means going up the stored box, from y
    // 50 to y 0 at x 100. The bottom-right corner then lies across the box at x 120.
    EXPECT_FLOAT_EQ(lower[2].u, 100.0f / 256);
    EXPECT_FLOAT_EQ(lower[2].v, 0);
    EXPECT_FLOAT_EQ(lower[1].u, 120.0f / 256);
    // The slot's colour, half clear.
    EXPECT_EQ(lower[0].r, 255);
    EXPECT_EQ(lower[0].g, 0);
    EXPECT_EQ(lower[0].a, 128);
    // Blinked: the "shut" region, trimmed 2 from the left of its 10 x 10.
    EXPECT_FLOAT_EQ(eye[0].u, 128.0f / 256);
    // Trimming takes 2 of the 10 columns, which leaves 8. The full image would start at 200 - 5 =
    // 195, so the visible part starts at 197 and the eye doesn't shift when the trimmed region is
    // swapped in.
    EXPECT_NEAR(eye[1].x - eye[0].x, 8, 1e-3);
    EXPECT_NEAR(eye[0].x, 200 - 5 + 2, 1e-3);
}

TEST_F(SkeletonTest, BrokenFilesGiveAVisiblePlaceholderAndOneWarning) {
    struct Case {
        const char* json;
        const char* atlas;
        bool placeholder;
        bool textured;
    };
    // A bad skeleton file gives the placeholder, which knows no animations. A bad atlas keeps the
    // real skeleton and its animations and costs only the texture.
    const Case cases[] = {
        {"skeletons/missing-too.json", "skeletons/arm.atlas", true, false},
        {"skeletons/truncated.json", "skeletons/arm.atlas", true, false},
        {"skeletons/bad_parent.json", "skeletons/arm.atlas", true, false},
        {"skeletons/arm.json", "skeletons/missing.atlas", false, false},
        {"skeletons/arm.json", "skeletons/arm.json", false, false},  // not an atlas
    };
    for (const auto& c : cases) {
        const int before = warningCount();
        auto first = SkeletonAnimation::create(fixture(c.json), fixture(c.atlas));
        // The same pair of files again: the second load must stay quiet, so the count rises by 1
        // and not 2.
        auto second = SkeletonAnimation::create(fixture(c.json), fixture(c.atlas));
        EXPECT_EQ(warningCount() - before, 1) << c.json << " " << c.atlas;
        EXPECT_EQ(first->isPlaceholder(), c.placeholder) << c.json;
        EXPECT_EQ(first->hasAnimation("turn"), !c.placeholder) << c.json;
        test::DrawRecorder r;
        first->draw(r, Affine::identity());
        EXPECT_FALSE(r.batches.empty()) << c.json << ": something shows";
        for (const auto& b : r.batches) {
            // Texture 0 means the quad is drawn without an image.
            EXPECT_EQ(b.texture != 0, c.textured) << c.json << " " << c.atlas;
        }
    }
}

TEST_F(SkeletonTest, TheTitleCharacterLoads) {
    auto sk = SkeletonAnimation::create("ZEL_110620_MS_Char.json", "ZEL_110620_MS_Char.atlas");
    // Checked first because a placeholder plays any name for a second, so a failed load could pass
    // for a working character.
    EXPECT_FALSE(sk->isPlaceholder());
    EXPECT_TRUE(sk->hasAnimation("Idle_eb"));
    EXPECT_TRUE(sk->hasAnimation("Random"));
}

// --- the atlas reader -----------------------------------------------------------

TEST(AtlasTest, ReadsPagesAndRegionsInEitherLayout) {
    const std::string older =
        "\npage.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "a\n  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  orig: 5, 6\n  offset: 1, 1\n  index: -1\n"
        "\nsecond.png\nsize: 16,16\nb\n  rotate: true\n  xy: 0, 0\n  size: 8, 8\n";
    // Holds the same data as the older text in packed form: bounds is x, y, width, height, and
    // offsets is the two offsets followed by the original size. It also uses rotate:90 for true
    // and carriage returns at the line ends, so one set of checks serves both layouts.
    const std::string newer =
        "page.png\r\nsize:64,32\r\nfilter:Linear,Linear\r\na\r\nbounds:1,2,3,4\r\noffsets:1,1,5,"
        "6\r\n"
        "\r\nsecond.png\r\nsize:16,16\r\nb\r\nrotate:90\r\nbounds:0,0,8,8\r\n";
    for (const std::string& text : {older, newer}) {
        std::string error;
        const auto atlas = parseAtlas(text, error);
        ASSERT_TRUE(atlas) << error;
        ASSERT_EQ(atlas->pages.size(), 2u);
        EXPECT_EQ(atlas->pages[0].file, "page.png");
        EXPECT_EQ(atlas->pages[0].width, 64);
        const AtlasRegion* a = atlas->region("a");
        const AtlasRegion* b = atlas->region("b");
        // region() gives a pointer, so both are checked before the fields are read.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->page, 0);
        EXPECT_EQ(b->page, 1);
        EXPECT_FALSE(a->rotated);
        EXPECT_TRUE(b->rotated);
        EXPECT_EQ(std::vector<int>({a->x, a->y, a->width, a->height, a->origWidth, a->origHeight,
                                    a->offsetX, a->offsetY}),
                  std::vector<int>({1, 2, 3, 4, 5, 6, 1, 1}));
        // Region b carries no original size in either text, so its own 8 x 8 has to stand in.
        EXPECT_EQ(b->origWidth, 8) << "orig defaults to the size";
    }
}

TEST(AtlasTest, RefusesWhatIsNoAtlas) {
    // The fourth text has settings where the page's file name should come first. The last two are
    // well formed but for one number: a region width of -3 and a page width of 99999.
    const char* texts[] = {
        "",
        "\n\n\n",
        "just one line",
        "size: 4,4\nformat: RGBA8888\n",
        "page.png\nsize: 64,64\na\n  xy: 0, 0\n  size: -3, 4\n",
        "page.png\nsize: 99999,64\na\n  xy: 0, 0\n  size: 3, 4\n",
    };
    for (const char* t : texts) {
        std::string error;
        EXPECT_FALSE(parseAtlas(t, error)) << t;
        EXPECT_FALSE(error.empty()) << t;
    }
}

}  // namespace
