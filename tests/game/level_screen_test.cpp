/*
 * Drives the level selection screen by tapping named nodes at set times and then reading node
 * state, sounds, host calls and the globals LEVELNO, RSCENENO, CHAR_NO and LSVidChk. Most tests
 * show the screen and move the clock just past 4 s, when the levels start to answer. From there an
 * open level leads to a scene change after 1 s, while a locked one opens the video popup, where No
 * returns to the screen and Yes unlocks the level and then opens it. Times given to at() count
 * from the showing of the screen or from the latest markNow().
 */
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/LevelScreen.hpp"
#include "tests/game/screens_fixture.hpp"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace screentest {
namespace {

class LevelScreenTest : public ScreensTest {
protected:
    LevelScreen* screen() { return layer<LevelScreen>(); }
    // Levels count from 1 but the named nodes from 0, so level 3 is "levelButtons[2]".
    static std::string button(int level) {
        return "levelButtons[" + std::to_string(level - 1) + "]";
    }
    static std::string badge(int level) { return "videoBadges[" + std::to_string(level - 1) + "]"; }
    // The popup's opacity serves as its state: 253 while it opens or closes, 254 when open, 255
    // when shut. What can be seen of it is judged by its scale.
    int popup() { return node("videoPopup").opacity(); }
    // Where a level leads once chosen: its surgery, or back here until it has one.
    static std::string leadsTo(int level) {
        // Asking levelExists keeps the expectations right whether or not a level has its surgery.
        return levelExists(level) ? "Surgery" + std::to_string(level) : "LevelScreen";
    }
    // A locked level tapped once the arrival is over; the popup is open on return.
    void openPopupFor(int level) {
        at(4.1);
        tapNode(button(level));
        // A locked level sets LEVELNO as soon as it is tapped, before the popup is answered. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(LEVELNO, level);
        ASSERT_EQ(popup(), 253);
        advance(0.75);
        ASSERT_EQ(popup(), 254);
    }
};

TEST_F(LevelScreenTest, ButtonsFlyInFromAlternatingSidesAndUnlockAt4Seconds) {
    struct Arrival {
        int level;
        float fromX;  // 120 beyond the edge on a phone
        Vec2 target;
        double delay;
    };
    // Odd levels come from the left and even ones from the right, starting half a second apart,
    // with targets 150 apart going down. The rows are sorted by delay because the loop below moves
    // the clock forward through them.
    const Arrival arrivals[] = {{1, -1120, {384, 775}, 1.0}, {2, 2120, {384, 625}, 1.5},
                                {3, -1120, {384, 475}, 2.0}, {4, 2120, {384, 325}, 2.5},
                                {5, -1120, {384, 175}, 3.0}, {6, 2120, {384, 25}, 3.5}};
    ASSERT_NE(show<LevelScreen>(), nullptr);
    for (const Arrival& a : arrivals) {
        // Just before its own delay a button must still stand exactly at its start, even though
        // earlier ones are already on the move.
        at(a.delay - 0.05);
        EXPECT_EQ(node(button(a.level)).position(), (Vec2{a.fromX, a.target.y}))
            << "level " << a.level << " waits at its side";
    }
    at(3.95);
    EXPECT_TRUE(screen()->touchLocked);
    at(4.05);
    EXPECT_FALSE(screen()->touchLocked);
    for (const Arrival& a : arrivals) {
        EXPECT_EQ(node(button(a.level)).position(), a.target) << "level " << a.level;
    }
    EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"LevelScreen"});
}

// Seven flags for six levels: index 0 is unused, so a level number indexes the array directly, as
// it does LSVidChk.
class LevelBadgeTest : public LevelScreenTest,
                       public ::testing::WithParamInterface<std::array<bool, 7>> {};

TEST_P(LevelBadgeTest, OnlyLockedLevelsFromThreeOnShowTheVideoBadge) {
    for (int level = 1; level <= 6; ++level) {
        // The flags are set before the screen is shown, so it starts out with these levels
        // unlocked.
        LSVidChk[level] = GetParam()[level];
    }
    ASSERT_NE(show<LevelScreen>(), nullptr);
    for (int level = 1; level <= 6; ++level) {
        // Levels 1 and 2 show no badge even when their flag is false, as it is in both parameter
        // sets.
        EXPECT_EQ(node(badge(level)).isVisible(), level >= 3 && !GetParam()[level])
            << "level " << level;
        // Being a child of its button, the badge travels in with it.
        EXPECT_EQ(node(badge(level)).parent(), &node(button(level)));
    }
}

INSTANTIATE_TEST_SUITE_P(Unlocks, LevelBadgeTest,
                         ::testing::Values(std::array<bool, 7>{},
                                           std::array<bool, 7>{false, false, false, false, true,
                                                               false, true}));

TEST_F(LevelScreenTest, LevelsWaitForTheArrivalWhileMoreGamesWorksAtOnce) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    at(0.1);
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 1);
    EXPECT_EQ(played("Other button.mp3"), 1);
    at(3.9);
    tapNode(button(1));
    // LEVELNO still at 0 shows that the early tap was dropped, not kept until the levels unlock.
    EXPECT_EQ(LEVELNO, 0);
    EXPECT_EQ(played("Tap Button.mp3"), 0);
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 2) << "ready again after its press";
    at(4.05);
    tapNode(button(1));
    EXPECT_EQ(LEVELNO, 1);
}

TEST_F(LevelScreenTest, HomeStopsEffectsAndFadesToTheTitle) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    at(0.1);
    director().audio().playEffect("LevelVoc2.mp3", true);
    // Taken before the tap, because the running layer is already MainScreen when the opacity is
    // read.
    engine::Node& home = node("homeButton");
    tapNode("homeButton");
    EXPECT_FALSE(isPlaying("LevelVoc2.mp3")) << "the looping voice was stopped";
    EXPECT_EQ(home.opacity(), 254);
    EXPECT_EQ(automation::layerClass(runningLayer()), "MainScreen");
    EXPECT_NEAR(finishFade(), 1.0, 2 * kTick);
}

TEST_F(LevelScreenTest, HomeRightAfterChoosingALevelStaysOnTheTitle) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    at(4.1);
    tapNode(button(1));
    EXPECT_EQ(LEVELNO, 1);
    // One step later the level's own scene change, due 1 s after its tap, is still pending when
    // Home is pressed.
    harness().step();
    tapNode("homeButton");
    finishFade();
    // Long enough for the level's pending change to have fired. It must not replace the title once
    // Home has won.
    harness().advance(2);
    EXPECT_EQ(automation::layerClass(runningLayer()), "MainScreen");
}

TEST_F(LevelScreenTest, BackKeyCutsToTheTitle) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    at(1);
    harness().key(engine::kKeyBack);
    EXPECT_EQ(automation::layerClass(runningLayer()), "MainScreen");
    // Unlike the Home button, the key switches scenes without a fade, and it works while the
    // levels are still locked.
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(LevelScreenTest, TwoQuickTapsOpenOnlyTheFirstLevel) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    at(4.1);
    // A leftover stage number, planted so that the reset to 1 at the end can be seen.
    RSCENENO = 3;
    tapNode(button(1));
    harness().step();
    tapNode(button(2));
    EXPECT_EQ(LEVELNO, 1);
    EXPECT_EQ(played("Tap Button.mp3"), 1);
    EXPECT_EQ(played("LevelVoc1.mp3"), 1);
    EXPECT_EQ(played("LevelVoc2.mp3"), 0);
    const SceneChange change = nextSceneChange();
    EXPECT_NEAR(change.at, 4.1 + 1.0, 2 * kTick);
    EXPECT_EQ(automation::layerClass(runningLayer()), leadsTo(1));
    // The fade depends on the destination: 1 s into the level screen, 0.5 s into a surgery.
    EXPECT_NEAR(change.fade, leadsTo(1) == "LevelScreen" ? 1.0 : 0.5, 2 * kTick);
    EXPECT_EQ(RSCENENO, 1);
}

// The patient number CHAR_NO is drawn from 1 to most, both included.
struct Variants {
    int level;
    int most;
};

class LevelVariantTest : public LevelScreenTest, public ::testing::WithParamInterface<Variants> {};

TEST_P(LevelVariantTest, ReplaceDrawsThePatientFromTheLevelsRange) {
    // A screen of its own, off stage, so each replace leaves it standing.
    auto chooser = std::make_unique<LevelScreen>();
    ASSERT_TRUE(chooser->init());
    LEVELNO = GetParam().level;
    std::set<int> drawn;
    // If the draws are even, 40 of them miss one of three patients about three times in ten
    // million, so a failure here points to the range and not to luck.
    for (int i = 0; i < 40; ++i) {
        // Set again on each pass, since replace() has just put it back to 1.
        RSCENENO = 4;
        chooser->replace();
        EXPECT_EQ(RSCENENO, 1);
        drawn.insert(CHAR_NO);
    }
    std::set<int> expected;
    for (int v = 1; v <= GetParam().most; ++v) {
        expected.insert(v);
    }
    // Equality checks both directions: each patient in the range turns up and none outside it
    // does.
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelVariantTest,
                         ::testing::Values(Variants{1, 2}, Variants{4, 2}, Variants{5, 3},
                                           Variants{6, 2}),
                         [](const auto& param) {
                             // googletest uses this as part of the test name, so it sticks to
                             // letters and digits.
                             return "Level" + std::to_string(param.param.level);
                         });

TEST_F(LevelScreenTest, VideoPopupOpensAndNoClosesIt) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    openPopupFor(3);
    EXPECT_FLOAT_EQ(node("videoPopup").scale(), 1.0f);
    EXPECT_EQ(node("dimmer").opacity(), 255);
    EXPECT_EQ(played("ZoomIn2.mp3"), 1);
    EXPECT_EQ(played("LevelVoc3.mp3"), 0) << "a locked level says nothing yet";

    // Only Yes and No answer while it is open.
    const engine::Scene* here = director().runningScene();
    for (const std::string& name :
         {button(1), std::string("homeButton"), std::string("moreGamesButton")}) {
        tapNode(name);
    }
    // A level tap needs 1 s to change the scene, so waiting 1.2 s would expose one that had
    // slipped through.
    advance(1.2);
    EXPECT_EQ(LEVELNO, 3);
    EXPECT_EQ(host().count("moreApps"), 0);
    EXPECT_EQ(director().runningScene(), here);
    EXPECT_FALSE(director().isInTransition());

    // Opening the popup may already have played this sound, so the press is measured as a
    // difference.
    const int taps = played("Tap Button.mp3");
    tapNode("videoNoButton");
    EXPECT_EQ(played("Tap Button.mp3"), taps + 1);
    EXPECT_EQ(popup(), 253);
    advance(0.75);
    EXPECT_EQ(popup(), 255);
    EXPECT_FLOAT_EQ(node("videoPopup").scale(), 0.0f);
    EXPECT_EQ(node("dimmer").opacity(), 0);
    EXPECT_FALSE(screen()->touchLocked);
    EXPECT_TRUE(node(badge(3)).isVisible());
    EXPECT_FALSE(LSVidChk[3]);
    EXPECT_EQ(host().count("showRewardedVideo"), 0);

    // The screen has to be usable again after No: level 1 answers at once, without a new arrival.
    tapNode(button(1));
    EXPECT_EQ(LEVELNO, 1);
    EXPECT_EQ(played("LevelVoc1.mp3"), 1);
}

TEST_F(LevelScreenTest, YesUnlocksForThisRunAndOpensTheLevelAfterThePopupCloses) {
    ASSERT_NE(show<LevelScreen>(), nullptr);
    openPopupFor(4);
    tapNode("videoYesButton");
    // From here on times count from the tap on Yes.
    markNow();
    EXPECT_FALSE(node(badge(4)).isVisible());
    EXPECT_TRUE(LSVidChk[4]);
    EXPECT_EQ(host().count("showRewardedVideo"), 1);
    EXPECT_EQ(popup(), 253);
    at(0.65);
    EXPECT_EQ(played("LevelVoc4.mp3"), 0);
    at(0.75);
    EXPECT_EQ(played("LevelVoc4.mp3"), 1) << "once the popup has closed";
    EXPECT_EQ(popup(), 253) << "stays shut: the screen is about to go";

    const SceneChange change = nextSceneChange();
    // About 0.7 s for the popup to close, then the usual 1 s between choosing a level and leaving.
    EXPECT_NEAR(change.at, 1.7, 2 * kTick);
    EXPECT_EQ(automation::layerClass(runningLayer()), leadsTo(4));

    // Later in the same run the level stays open ...
    ASSERT_NE(show<LevelScreen>(), nullptr);
    EXPECT_FALSE(node(badge(4)).isVisible());
    EXPECT_TRUE(node(badge(3)).isVisible());
    // ... but a fresh start of the app locks it again.
    launch();
    // The unlock is kept in LSVidChk, which outlives the screen but not a launch.
    ASSERT_NE(show<LevelScreen>(), nullptr);
    EXPECT_TRUE(node(badge(4)).isVisible());
}

}  // namespace
}  // namespace screentest
