/*
 * Checks the title screen: how its elements arrive, what a press on each one does, and how MUSIC
 * affects sound. An element's opacity doubles as its state: 255 while arriving, 254 when ready for
 * a tap, 253 while a press plays out. Tests of the buttons therefore wait for the arrivals to end,
 * tap, and sample the clock on both sides of the moment when the element becomes ready again.
 * Times count from the showing of the screen, so a press right after showReady() happens at 5.1 s.
 */
#include "automation/Dump.hpp"
#include "screens/MainScreen.hpp"
#include "tests/game/screens_fixture.hpp"

#include <engine/particle_system.hpp>
#include <engine/skeleton.hpp>
#include <engine/sprite.hpp>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace screentest {
namespace {

class MainScreenTest : public ScreensTest {
protected:
    // Every element is ready once the title has settled, about 5 s in.
    void showReady() {
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_NE(show<MainScreen>(), nullptr);
        at(5.1);
    }
    int opacity(const char* name) { return node(name).opacity(); }
};

TEST_F(MainScreenTest, EachElementTurnsReadyOnTimeAndLands) {
    struct Arrival {
        const char* name;
        double readyAt;
        Vec2 landed;
        float hop;  // more games jumps in place once ready
    };
    // In the order they become ready; more games is ready before it lands.
    const Arrival arrivals[] = {{"moreGamesButton", 2.0, {635, 240}, 5},
                                {"soundButton", 2.6, {635, 0}, 0},
                                {"playButton", 3.0, {635, 610}, 0},
                                {"title", 5.0, {500, 900}, 0}};
    ASSERT_NE(show<MainScreen>(), nullptr);
    // The clock runs forward through the rows, so they must stay sorted by readyAt.
    for (const Arrival& a : arrivals) {
        at(a.readyAt - 0.05);
        EXPECT_EQ(opacity(a.name), 255) << a.name << " still arriving";
        at(a.readyAt + 0.05);
        EXPECT_EQ(opacity(a.name), 254) << a.name << " ready";
    }
    for (const Arrival& a : arrivals) {
        const Vec2 p = node(a.name).position();
        EXPECT_NEAR(p.x, a.landed.x, 0.01) << a.name;
        EXPECT_GE(p.y, a.landed.y - 0.01f) << a.name;
        // More games may be caught in mid-hop, so its height can be anything from 240 to 245. With
        // a hop of 0 the same check pins the others to their landing height.
        EXPECT_LE(p.y, a.landed.y + a.hop + 0.01f) << a.name;
    }
    EXPECT_FLOAT_EQ(node("title").scale(), 1.0f);
    // The resting order; a press on Play raises it to 10.
    EXPECT_EQ(node("playButton").localZOrder(), 5);
}

TEST_F(MainScreenTest, TapsInTheFirstTwoSecondsDoNothing) {
    ASSERT_NE(show<MainScreen>(), nullptr);
    at(1.9);
    for (const char* name : {"playButton", "soundButton", "moreGamesButton", "title"}) {
        // This taps the elements where they are now, still under way; the next loop taps the
        // places where they come to rest.
        tapNode(name);
    }
    // Where they will land, too: the title already has.
    for (Vec2 p : {Vec2{635, 580}, Vec2{635, 0}, Vec2{635, 240}, Vec2{500, 900}}) {
        tapLayer(p);
    }
    // The wait gives a tap that was wrongly accepted time to show its effects.
    at(3.5);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(host().count("moreApps"), 0);
    for (const char* sound : {"Other button.mp3", "Tap Button.mp3", "TitleVoc2.mp3"}) {
        EXPECT_EQ(played(sound), 0) << sound;
    }
    EXPECT_EQ(automation::layerClass(runningLayer()), "MainScreen");
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(MainScreenTest, PlayShutsInputUntilTheLevelScreenIsUp) {
    showReady();
    tapNode("playButton");
    engine::Node& play = node("playButton");
    EXPECT_EQ(play.opacity(), 253);
    EXPECT_EQ(play.localZOrder(), 10);
    // Play turns off the dispatcher for the whole app, not just this button, which also keeps the
    // other buttons and the back key from answering.
    EXPECT_FALSE(director().dispatcher().isEnabled());
    bool burst = false;
    for (engine::Node* child : play.children()) {
        burst = burst || dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    }
    EXPECT_TRUE(burst) << "the burst is a child of the button";

    at(5.4);
    // Sound is ready by now and would toggle MUSIC if input were still open.
    tapNode("soundButton");
    harness().key(engine::kKeyBack);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_FALSE(director().hasEnded());

    const SceneChange change = nextSceneChange();
    EXPECT_NEAR(change.at, 5.1 + 0.7, 2 * kTick) << "after the press animation";
    EXPECT_NEAR(change.fade, 0.5, 2 * kTick);
    EXPECT_EQ(automation::layerClass(runningLayer()), "LevelScreen");
    // Input has to be back once the new scene is up, or the level screen would be deaf to taps.
    EXPECT_TRUE(director().dispatcher().isEnabled());
}

TEST_F(MainScreenTest, SoundSwitchMutesAndRestoresFullVolume) {
    showReady();
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.3f) << "as launched";
    tapNode("soundButton");
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(find<engine::Sprite>("soundButton")->imageFile(), "ZEL_110620_MS_SoundOff.png");
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(played("Other button.mp3"), 1);

    // 0.3 s into the press, so the button is not ready yet.
    at(5.4);
    tapNode("soundButton");
    EXPECT_EQ(MUSIC, 0) << "ignored while the press plays";

    // 0.8 s after the first press the button is ready again, and this tap switches the sound back
    // on.
    at(5.9);
    tapNode("soundButton");
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(find<engine::Sprite>("soundButton")->imageFile(), "ZEL_110620_MS_SoundOn.png");
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f) << "not back to the launch volume";
    // Muting works through the volume alone, so the track keeps its place as current music while
    // silent.
    EXPECT_EQ(audio().music(), "BackGroundMusic.mp3") << "the music never stops";
}

struct Gate {
    // The value of MUSIC before the screen is built.
    int music;
    int whooshes;  // the title's entry sound and the three buttons' entry effects
    const char* soundImage;
};

class MainScreenSoundGateTest : public MainScreenTest,
                                public ::testing::WithParamInterface<Gate> {};

TEST_P(MainScreenSoundGateTest, MusicSilencesOnlyTheWhooshes) {
    // Set before the screen is shown, since the entry sounds play during its arrival.
    MUSIC = GetParam().music;
    showReady();
    EXPECT_EQ(played("entry_sfx.mp3"), GetParam().whooshes);
    EXPECT_EQ(played("TitleVoc1.mp3"), 1) << "voices always play";
    EXPECT_EQ(find<engine::Sprite>("soundButton")->imageFile(), GetParam().soundImage);
    tapNode("title");
    EXPECT_EQ(played("Other button.mp3"), 1) << "clicks always play";
    EXPECT_EQ(played("TitleVoc2.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Music, MainScreenSoundGateTest,
                         ::testing::Values(Gate{1, 4, "ZEL_110620_MS_SoundOn.png"},
                                           Gate{0, 0, "ZEL_110620_MS_SoundOff.png"}),
                         [](const auto& param) {
                             return "MUSIC" + std::to_string(param.param.music);
                         });

TEST_F(MainScreenTest, TitleIgnoresTapsUntilItsJumpHasEnded) {
    showReady();
    tapNode("title");
    EXPECT_EQ(opacity("title"), 253);
    EXPECT_EQ(played("TitleVoc2.mp3"), 1);
    // Two hops of 0.4 s, a 1 s rest, then the 0.1 s marker fade.
    for (double t : {5.3, 6.0, 6.9, 6.98}) {
        at(t);
        tapNode("title");
        EXPECT_EQ(played("TitleVoc2.mp3"), 1) << "tap at " << t << " s";
    }
    at(7.05);
    EXPECT_EQ(opacity("title"), 254);
    EXPECT_NEAR(node("title").position().y, 900, 0.01) << "the hops come back down";
    EXPECT_FLOAT_EQ(node("title").scale(), 1.0f);
    tapNode("title");
    EXPECT_EQ(played("TitleVoc2.mp3"), 2);
}

TEST_F(MainScreenTest, MoreGamesAsksTheHostOncePerPress) {
    showReady();
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 1);
    EXPECT_EQ(played("Tap Button.mp3"), 1);
    // 0.2 s after the press the button is still busy. By 5.85 s, 0.75 s after it, it answers
    // again.
    at(5.3);
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 1);
    at(5.85);
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 2);
}

TEST_F(MainScreenTest, BackKeyEndsTheAppEvenWhileArriving) {
    ASSERT_NE(show<MainScreen>(), nullptr);
    // None of the elements is ready at 0.5 s, so the key does not depend on their state.
    at(0.5);
    harness().key(engine::kKeyBack);
    EXPECT_TRUE(director().hasEnded());
}

TEST_F(MainScreenTest, ReportsItselfAndQueuesTheCharactersFidget) {
    ASSERT_NE(show<MainScreen>(), nullptr);
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"MainScreen"});

    auto* character = find<engine::SkeletonAnimation>("character");
    ASSERT_NE(character, nullptr);
    EXPECT_FLOAT_EQ(character->scale(), 0.9f);
    EXPECT_EQ(character->position(), (Vec2{256, -130 - 120}));
    std::vector<std::string> seen;
    // 3600 steps, a minute of play at sixty steps a second, to show that the fidget does not come
    // back.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const std::string now = character->currentAnimation(1);
        // A name is stored when it differs from the last one, so the list holds the order of the
        // animations and not their length.
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
        harness().step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle_eb", "Random", "Idle_eb"}))
        << "idle, one fidget, then idle for good";
}

}  // namespace
}  // namespace screentest
