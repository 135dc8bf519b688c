/*
 * Plays one long session across the real screens, from launch through the title, the level screen
 * and all of level 1 to the loading screen and whatever follows. Each leg waits for the screen to
 * be ready, taps, and checks the next scene together with the globals carried over to it. The legs
 * depend on one another, so the order matters and a failed ASSERT ends the walk.
 */
#include "automation/Bot.hpp"
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/LevelScreen.hpp"
#include "surgery/Surgery1.hpp"
#include "tests/game/screens_fixture.hpp"

#include <engine/sprite.hpp>

#include <gtest/gtest.h>
#include <string>

namespace screentest {
namespace {

class NavigationTest : public ScreensTest {};

// Launch, title, level 1 played to its end, Next, loading, and back to the
// level screen while level 2 has no surgery of its own.
TEST_F(NavigationTest, WholeLoopFromLaunchBackToTheLevelScreen) {
    ASSERT_EQ(showing(), "LoadingScreen");
    SceneChange change = nextSceneChange();
    EXPECT_NEAR(change.at, 5.0, kTick);
    ASSERT_EQ(showing(), "MainScreen");

    // 254 means Play is ready; the wait gives up after 5 s.
    ASSERT_TRUE(waitFor([&] { return node("playButton").opacity() == 254; }, 5));
    tapNode("playButton");
    // Restarts the time that nextSceneChange() reports, so that it counts from the tap.
    markNow();
    change = nextSceneChange();
    ASSERT_EQ(showing(), "LevelScreen");

    auto* levels = layer<LevelScreen>();
    ASSERT_TRUE(waitFor([&] { return !levels->touchLocked; }, 5));
    tapNode("levelButtons[0]");
    markNow();
    change = nextSceneChange();
    EXPECT_NEAR(change.at, 1.0, 2 * kTick);
    ASSERT_EQ(showing(), "Surgery1");
    EXPECT_EQ(LEVELNO, 1);
    EXPECT_EQ(RSCENENO, 1);
    // The patient is drawn at random when the level is chosen, so it is remembered here and
    // compared after Next.
    const int patient = CHAR_NO;
    EXPECT_TRUE(patient == 1 || patient == 2);

    // A detour through the exit popup and straight back.
    auto* surgery = layer<Surgery1>();
    ASSERT_TRUE(waitFor([&] { return !surgery->toolHeld; }, 5));
    tapNode("levelButton");
    ASSERT_TRUE(waitFor([&] { return showing() == "Ad_Popup"; }, 2));
    tapNode("noButton");
    harness().step();
    // The same pointer proves that the popup lay over the running surgery and that No did not
    // build a new one.
    ASSERT_EQ(layer<Surgery1>(), surgery);

    automation::Bot bot({1});
    ASSERT_TRUE(waitFor(
        [&] {
            auto* s = layer<Surgery1>();
            // Done when Next is fully opaque, has slid in to below x = 1000 and no transition
            // runs. The layer may be of another class at some ticks, hence the null check.
            if (s != nullptr && s->nextButton->opacity() == 255 &&
                s->nextButton->position().x < 1000 && !director().isInTransition()) {
                return true;
            }
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
            // return a bool.
            EXPECT_TRUE(bot.beforeTick() || bot.succeeded()) << bot.failure();
            return false;
        },
        600))
        << "level 1 never reached its Next button";
    EXPECT_EQ(RSCENENO, 4);

    tapNode("nextButton");
    EXPECT_EQ(LEVELNO, 2);
    ASSERT_EQ(showing(), "LoadingScreen");
    EXPECT_NEAR(finishFade(), 1.0, 2 * kTick);
    EXPECT_EQ(find<engine::Sprite>("loadingText")->imageFile(),
              "ZEL_110620_loadingadisloading.png");

    // Forgets earlier host calls, so the count below covers the loading screen alone.
    host().clearCalls();
    markNow();
    change = nextSceneChange();
    EXPECT_EQ(host().count("interstitialAd"), 1);
    const std::string next = levelExists(2) ? "Surgery2" : "LevelScreen";
    EXPECT_EQ(showing(), next);
    EXPECT_EQ(RSCENENO, 1);
    EXPECT_EQ(CHAR_NO, patient) << "Next keeps the patient";
    // A single scene on the stack: the whole loop has left none behind, not even the exit popup.
    EXPECT_EQ(director().sceneStack().size(), 1u);
}

}  // namespace
}  // namespace screentest
