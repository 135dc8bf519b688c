// The toolkit's factories, effects, bars, bursts, sounds and coin store, seen
// through the nodes they build and the audio log.
#include "app/Globals.hpp"
#include "tests/game/support/game_harness.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/particle_system.hpp>
#include <engine/settings.hpp>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

using engine::Vec2;
using gametest::GameTest;

// Slack for positions that come out of float arithmetic in moves and transforms.
constexpr float kEps = 1e-3f;

void expectAt(const engine::Node* node, Vec2 p) {
    EXPECT_NEAR(node->position().x, p.x, kEps);
    EXPECT_NEAR(node->position().y, p.y, kEps);
}

class Toolkit : public GameTest {};

// One row for each overload, checked against the same list of properties, so a form that drops or
// swaps an argument shows up under its own name.
TEST_F(Toolkit, EverySpriteFormAddsToItsParentAndSetsWhatItNames) {
    struct Case {
        const char* form;
        std::function<engine::Sprite*(engine::Node*)> make;
        std::string image;
        int z;
        float scale;
        Vec2 pos;
        int opacity;
    };
    const Vec2 p{120, 340};
    // Forms without a position differ: those with a file wait at kOffScreen, those without one sit
    // at the origin. The form with a scale and a position but no z order leaves the scale at 1
    // although 0.5 is passed, and the table holds it to that.
    const Case cases[] = {
        {"file pos z", [&](auto* n) { return Gen.GetSprite(n, 0.5f, "a.png", p, 7); }, "a.png", 7,
         0.5f, p, 255},
        {"file pos", [&](auto* n) { return Gen.GetSprite(n, 0.5f, "a.png", p); }, "a.png", 0, 0.5f,
         p, 255},
        {"file pos z opacity", [&](auto* n) { return Gen.GetSprite(n, 2, "a.png", p, 3, 120); },
         "a.png", 3, 2, p, 120},
        {"scaled file", [&](auto* n) { return Gen.GetSprite(n, 0.5f, "a.png"); }, "a.png", 0, 0.5f,
         kOffScreen, 255},
        {"file", [&](auto* n) { return Gen.GetSprite(n, "a.png"); }, "a.png", 0, 1, kOffScreen,
         255},
        {"empty pos z", [&](auto* n) { return Gen.GetSprite(n, 0.5f, p, 4); }, "", 4, 0.5f, p, 255},
        {"empty pos keeps scale 1", [&](auto* n) { return Gen.GetSprite(n, 0.5f, p); }, "", 0, 1, p,
         255},
        {"empty scaled", [&](auto* n) { return Gen.GetSprite(n, 0.5f); }, "", 0, 0.5f, {}, 255},
        {"empty", [&](auto* n) { return Gen.GetSprite(n); }, "", 0, 1, {}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        engine::Node* parent = stage();
        engine::Sprite* s = c.make(parent);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->parent(), parent);
        EXPECT_EQ(s->imageFile(), c.image);
        EXPECT_EQ(s->localZOrder(), c.z);
        EXPECT_FLOAT_EQ(s->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(s->scaleY(), c.scale);
        expectAt(s, c.pos);
        EXPECT_EQ(s->opacity(), c.opacity);
    }
}

// Where each kind starts (entry) or ends (exit), for both layouts.
struct EdgeCase {
    // 1 is the left edge, 2 the right, 3 the top and 4 the bottom. Any other number has no edge:
    // an entry then starts from where the node stands, and an exit ends at the origin.
    int kind;
    // Pushes the off-screen point further out, on the side the kind names.
    int toolPos;
    Vec2 entryStart;  // target (300, 400)
    Vec2 exitEnd;     // node at (250, 600)
};
// The left and bottom points are -1000 - toolPos, the right and top ones 2000 + toolPos; the other
// coordinate is kept. So kind 1 with 120 starts an entry to (300, 400) at (-1120, 400), and an
// exit from (250, 600) ends at (-1120, 600).
const EdgeCase kEdges[] = {
    {1, 0, {-1000, 400}, {-1000, 600}},
    {2, 0, {2000, 400}, {2000, 600}},
    {3, 0, {300, 2000}, {250, 2000}},
    {4, 0, {300, -1000}, {250, -1000}},
    {1, 120, {-1120, 400}, {-1120, 600}},
    {2, 120, {2120, 400}, {2120, 600}},
    {3, 120, {300, 2120}, {250, 2120}},
    {4, 120, {300, -1120}, {250, -1120}},
    {0, 0, {55, 66}, {0, 0}},
    {7, 120, {55, 66}, {0, 0}},
};

TEST_F(Toolkit, EntryStartsAtOnceFromItsEdgeAndArrivesAfterDelayPlusDuration) {
    const Vec2 target{300, 400};
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " offset " << c.toolPos);
        // The effects read this global, so it has to be set before the call.
        ToolPosI5 = c.toolPos;
        engine::Node* node = Gen.GetSprite(stage(), 1, "tool.png", {55, 66});
        // advanceTo takes an absolute time and the clock runs on from case to case, so each case
        // measures from its own start.
        const double t0 = engine::Director::instance().time();
        // A move of 0.5 seconds after a delay of 1. The node jumps to its edge at once, waits
        // there until 1.0, is still on its way at 1.45 and arrives at 1.5.
        Gen.ObjEntryEffect(node, target, c.kind, 0.5f, 1.0f, true);
        expectAt(node, c.entryStart);
        advanceTo(t0 + 0.99);
        expectAt(node, c.entryStart);
        advanceTo(t0 + 1.45);
        EXPECT_GT(node->position().distance(target), 1.0f);
        advanceTo(t0 + 1.5);
        expectAt(node, target);
    }
}

TEST_F(Toolkit, ExitEndsAtItsEdgeAndStaysThere) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " offset " << c.toolPos);
        ToolPosI5 = c.toolPos;
        engine::Node* node = Gen.GetSprite(stage(), 1, "tool.png", {250, 600});
        const double t0 = engine::Director::instance().time();
        // Here the delay is 0.25 and the move 0.5, so the node stands still until 0.25 and is out
        // at 0.75. The look at 3 seconds catches anything that would bring it back.
        Gen.ObjExitEffect(node, c.kind, 0.5f, 0.25f, true);
        advanceTo(t0 + 0.25);
        expectAt(node, {250, 600});
        advanceTo(t0 + 0.75);
        expectAt(node, c.exitEnd);
        advanceTo(t0 + 3);
        expectAt(node, c.exitEnd);
    }
}

TEST_F(Toolkit, OnlyEntryAndExitSoundsFollowTheSoundSwitch) {
    struct Case {
        const char* what;
        std::function<void(engine::Node*)> run;
        int music;
        // Only the beginning of the file name, since the burst and the "no" voice add a number
        // drawn at random.
        std::optional<std::string> heard;  // nullopt: nothing at all
    };
    auto entry = [](engine::Node* n) { Gen.ObjEntryEffect(n, {1, 1}, 1, 0.2f, 0, true); };
    auto exit = [](engine::Node* n) { Gen.ObjExitEffect(n, 2, 0.2f, 0, true); };
    // The cast holds because the loop below makes each node with GetSprite.
    auto pop = [](engine::Node* n) { Gen.ENTRY_EFFECT(static_cast<engine::Sprite*>(n), 0); };
    auto no = [](engine::Node*) { Gen.PlayNOSound(); };
    auto tap = [](engine::Node*) { Gen.TapParticle({5, 5}); };
    // Asked for without a voice, so that one sound is expected here as in the other rows.
    auto burst = [](engine::Node* n) { Gen.PlayCompPar(n->parent(), {5, 5}, false); };
    const Case cases[] = {
        {"entry on", entry, 1, "entry_sfx.mp3"},
        {"entry off", entry, 0, std::nullopt},
        {"exit on", exit, 1, "exit_sfx.mp3"},
        {"exit off", exit, 0, std::nullopt},
        {"pop-in off", pop, 0, "DLV_120320_ScaleEffect_OpenSFX.mp3"},
        {"tap off", tap, 0, "TapParticleSFX.mp3"},
        {"burst off", burst, 0, "EventCompleteSFX"},
        {"no voice off", no, 0, "wrong_vac_snd_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The global switch is set afresh for each row, so no case depends on the one before it.
        MUSIC = c.music;
        engine::Node* node = Gen.GetSprite(stage(), 1, "tool.png", {9, 9});
        // Clears what earlier rows played; the count of exactly one below relies on it.
        audio().clearLog();
        c.run(node);
        advance(0.5);
        const auto played = effectsPlayed();
        if (!c.heard) {
            EXPECT_TRUE(played.empty());
        } else {
            ASSERT_EQ(played.size(), 1u);
            // rfind with a start of 0 matches only at the front, which makes this a "starts with"
            // test.
            EXPECT_EQ(played[0].rfind(*c.heard, 0), 0u) << played[0];
        }
    }
}

TEST_F(Toolkit, SwitchingSoundOffSilencesAnEntryStillWaiting) {
    engine::Node* node = Gen.GetSprite(stage(), 1, "tool.png", {9, 9});
    Gen.ObjEntryEffect(node, {1, 1}, 3, 0.2f, 1.0f, true);
    advance(0.5);
    // The switch goes off halfway through the one second delay. Silence afterwards shows that the
    // switch is read when the sound is due, not when the effect is requested.
    MUSIC = 0;
    advance(1);
    EXPECT_EQ(audio().timesPlayed("entry_sfx.mp3"), 0);
}

TEST_F(Toolkit, BurstDrawsItsFilesFromTheSharedRandomEngine) {
    engine::Node* parent = stage();
    std::set<std::string> particles, sounds, voices;
    // Enough rounds to see every file: with an even draw among 16 voices, the chance of missing a
    // given one in 400 rounds is (15/16)^400, about 6 in a million million.
    for (int i = 0; i < 400; ++i) {
        audio().clearLog();
        Gen.PlayCompPar(parent, {10, 20}, true);
        const auto played = effectsPlayed();
        ASSERT_EQ(played.size(), 2u);
        // The burst's sound is logged before the voice, and the two sets depend on that order.
        sounds.insert(played[0]);
        voices.insert(played[1]);
        // The newest burst is the last child, because the one from the round before has been
        // removed.
        auto* burst = dynamic_cast<engine::ParticleSystem*>(parent->children().back());
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->localZOrder(), 50);
        expectAt(burst, {10, 20});
        particles.insert(burst->file());
        // Read everything needed from the burst before this line; the parent may hold its last
        // reference.
        parent->removeChild(burst);
    }
    // Names from 1 to n inclusive. Comparing whole sets catches a file that is never drawn as well
    // as a number past the end.
    auto range = [](const char* prefix, int n, const char* suffix) {
        std::set<std::string> names;
        for (int i = 1; i <= n; ++i) {
            names.insert(prefix + std::to_string(i) + suffix);
        }
        return names;
    };
    EXPECT_EQ(particles, range("EventParticle", 2, ".plist"));
    EXPECT_EQ(sounds, range("EventCompleteSFX", 12, ".mp3"));
    EXPECT_EQ(voices, range("vac_snd_", 16, ".mp3"));

    auto firstBurst = [&](std::uint64_t seed, bool voice) {
        // Reseeding the director's engine must repeat the same choice of files, which fails if the
        // burst draws from any other source of chance.
        engine::Director::instance().random().reseed(seed);
        audio().clearLog();
        Gen.PlayCompPar(parent, {0, 0}, voice);
        return effectsPlayed();
    };
    EXPECT_EQ(firstBurst(42, true), firstBurst(42, true));
    EXPECT_EQ(firstBurst(42, false).size(), 1u);
}

TEST_F(Toolkit, ProgressBarsFillFromTheirStartEdgeAndCarryTheirFrame) {
    struct Case {
        const char* form;
        std::function<engine::ProgressTimer*(engine::Node*)> make;
        // The midpoint is the edge the fill grows from and the rate is the axis it grows along:
        // (0, 0.5) with (1, 0) fills from the left, (0.5, 0) with (0, 1) from the bottom.
        Vec2 midpoint, rate;
        bool framed;
    };
    const Vec2 p{400, 900};
    const Case cases[] = {
        {"horizontal framed",
         [&](auto* n) { return Gen.GetHorizontalProgress(n, 0.5f, "back.png", "fill.png", p); },
         {0, 0.5f},
         {1, 0},
         true},
        {"vertical framed",
         [&](auto* n) { return Gen.GetVerticalProgress(n, 0.5f, "back.png", "fill.png", p); },
         {0.5f, 0},
         {0, 1},
         true},
        {"horizontal",
         [&](auto* n) { return Gen.GetHorizontalProgress(n, 0.5f, std::string("fill.png"), p); },
         {0, 0.5f},
         {1, 0},
         false},
        {"vertical",
         [&](auto* n) { return Gen.GetVerticalProgress(n, 0.5f, std::string("fill.png"), p); },
         {0.5f, 0},
         {0, 1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        engine::Node* parent = stage();
        engine::ProgressTimer* bar = c.make(parent);
        EXPECT_EQ(bar->parent(), parent);
        EXPECT_EQ(bar->localZOrder(), 0);
        EXPECT_EQ(bar->sprite()->imageFile(), "fill.png");
        EXPECT_EQ(bar->percentage(), 0);
        EXPECT_EQ(bar->midpoint(), c.midpoint);
        EXPECT_EQ(bar->barChangeRate(), c.rate);
        EXPECT_FLOAT_EQ(bar->scale(), 0.5f);
        expectAt(bar, p);
        // Fatal on purpose: front() on an empty list below would be undefined. An unframed bar
        // must have no child at all.
        ASSERT_EQ(bar->children().size(), c.framed ? 1u : 0u);
        if (c.framed) {
            auto* back = dynamic_cast<engine::Sprite*>(bar->children().front());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->imageFile(), "back.png");
            // Below zero, so the frame is drawn behind the bar that owns it.
            EXPECT_EQ(back->localZOrder(), -1);
            // The frame sits on the bar's middle wherever the bar goes.
            bar->setPosition(100, 200);
            bar->setScale(2);
            // Both middles are taken to world space, since the frame's own position is relative to
            // the bar and says nothing about where it appears.
            const Vec2 mid = bar->convertToWorldSpace(Gen.GetCenter(bar));
            const Vec2 frameMid = back->convertToWorldSpace(Gen.GetCenter(back));
            EXPECT_NEAR(frameMid.x, mid.x, kEps);
            EXPECT_NEAR(frameMid.y, mid.y, kEps);
        }
    }
}

TEST_F(Toolkit, PopInWaitsHiddenThenGrowsIntoView) {
    // DefaultValue prepares the sprite for the effect and hands it back: hidden, fully transparent
    // and three times its size.
    engine::Sprite* s = Gen.DefaultValue(Gen.GetSprite(stage(), 1, "star.png", {50, 50}));
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->opacity(), 0);
    EXPECT_FLOAT_EQ(s->scale(), 3);
    Gen.ENTRY_EFFECT(s, 0.5f);
    // The delay is 0.5. At 0.45 nothing shows or sounds, by 0.6 the sprite is visible with its
    // sound played once, and by 0.75 it has reached normal size and full opacity.
    advanceTo(0.45);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(audio().timesPlayed("DLV_120320_ScaleEffect_OpenSFX.mp3"), 0);
    advanceTo(0.6);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(audio().timesPlayed("DLV_120320_ScaleEffect_OpenSFX.mp3"), 1);
    advanceTo(0.75);
    EXPECT_FLOAT_EQ(s->scale(), 1);
    EXPECT_EQ(s->opacity(), 255);
}

TEST_F(Toolkit, LabelsAndSkeletonsTakeWhatTheyAreGiven) {
    engine::Node* parent = stage();
    engine::Label* label = Gen.createLabel(parent, "37", "fonts/HN_180520_digital-7.ttf",
                                           {200, 300}, 40, {255, 0, 0}, 6);
    EXPECT_EQ(label->parent(), parent);
    EXPECT_EQ(label->string(), "37");
    EXPECT_EQ(label->fontFile(), "fonts/HN_180520_digital-7.ttf");
    EXPECT_FLOAT_EQ(label->pointSize(), 40);
    EXPECT_EQ(label->textColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(label->localZOrder(), 6);
    expectAt(label, {200, 300});
    // Read-outs are placed by their middle.
    EXPECT_EQ(label->anchorPoint(), (Vec2{0.5f, 0.5f}));

    engine::SkeletonAnimation* skeleton =
        Gen.GetSkeletonAnimation(parent, 0.7f, "Girl", {384, 500}, "idle");
    EXPECT_EQ(skeleton->parent(), parent);
    // The animation is looked up on track 1, not on track 0 where Spine counting starts, so code
    // that replaces it must use the same track.
    EXPECT_EQ(skeleton->currentAnimation(1), "idle");
    EXPECT_FLOAT_EQ(skeleton->scale(), 0.7f);
    expectAt(skeleton, {384, 500});
}

class Coins : public GameTest {
protected:
    // The process id and the test name keep tests that run side by side out of each other's files.
    // Calling it again is harmless, as an existing directory is left as it is.
    std::filesystem::path dir() {
        auto d = std::filesystem::temp_directory_path() /
                 ("ls_coins_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(d);
        return d;
    }
    void TearDown() override {
        // Removes the settings file and anything else a test left beside it, such as the blocker
        // below, even when the test stopped early.
        std::filesystem::remove_all(dir());
        GameTest::TearDown();
    }
};

TEST_F(Coins, AddsToTheStoredTotalClampingANegativeOneToZero) {
    struct Case {
        std::optional<int> stored;
        int amount;
        int expected;
    };
    // A negative stored total gives 0 and the amount is dropped: -3 with 5 added is 0, not 2. Only
    // the stored value is treated this way, so 10 - 15 is kept as -5. INT_MAX + 1 stays at INT_MAX
    // instead of overflowing, and INT_MIN + 1 with -1 comes under the negative rule and gives 0.
    const Case cases[] = {
        {std::nullopt, 5, 5},  {10, 5, 15},          {-3, 5, 0}, {10, -15, -5}, {0, 0, 0},
        {INT_MAX, 1, INT_MAX}, {INT_MIN + 1, -1, 0},
    };
    const auto file = dir() / "settings";
    for (const Case& c : cases) {
        // The -999 only labels the case with nothing stored in the trace; it is never written.
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-999) << " + " << c.amount);
        // The old file goes before the new store is made, so no total is carried over from the
        // previous row.
        std::filesystem::remove(file);
        engine::Director::instance().setSettings(std::make_unique<engine::Settings>(file));
        if (c.stored) {
            // Written straight to the store, because setTotalCoin would add to the total and could
            // not set up a negative start.
            engine::Director::instance().settings().setInteger("COIN_DATA", *c.stored);
        }
        Gen.setTotalCoin(c.amount);
        EXPECT_EQ(Gen.getTotalCoin(), c.expected);
        // Written through to the file, not only kept in memory.
        EXPECT_EQ(engine::Settings(file).getInteger("COIN_DATA", -12345), c.expected);
    }
}

TEST_F(Coins, AFailedWriteKeepsTheLastTotalOnDiskAndTheNewOneForTheNextWrite) {
    const auto file = dir() / "settings";
    engine::Director::instance().setSettings(std::make_unique<engine::Settings>(file));
    Gen.setTotalCoin(10);
    // The store writes beside its file first; a directory in that place makes
    // the write fail.
    auto blocker = file;
    // On a path, += joins the text without a separator, giving "settings.tmp" beside the file.
    blocker += ".tmp";
    // The inner directory keeps the blocker from being empty, so a plain remove or rename cannot
    // clear it away.
    std::filesystem::create_directories(blocker / "in-the-way");
    Gen.setTotalCoin(5);
    // The file still holds the 10 from the first write while memory has moved on to 10 + 5 = 15; a
    // failed write damages neither.
    EXPECT_EQ(engine::Settings(file).getInteger("COIN_DATA"), 10);
    EXPECT_EQ(Gen.getTotalCoin(), 15);

    std::filesystem::remove_all(blocker);
    // The next write carries the kept total: 15 + 1 = 16. Had the failed 5 been lost, the file
    // would read 11.
    Gen.setTotalCoin(1);
    EXPECT_EQ(engine::Settings(file).getInteger("COIN_DATA"), 16);
}

TEST_F(Coins, NoStoredTotalReadsAsZero) {
    // This default is what lets the first coins count in full, as in the row above where 5 added
    // to nothing gives 5.
    EXPECT_EQ(Gen.getTotalCoin(), 0);
}

}  // namespace
