/*
 * Checks the timed loading screen, which picks its caption, its advert and the scene that follows
 * from LEVELNO. It runs on a fixed clock: the advert at 3 s, the next scene at 5 s, and dots that
 * light up in a 1.4 s cycle meanwhile. The harness has already launched into this screen, so tests
 * of the launch case use it as it stands, and the others set the globals first and show a new one.
 */
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/LoadingScreen.hpp"
#include "tests/game/screens_fixture.hpp"

#include <engine/sprite.hpp>

#include <gtest/gtest.h>

namespace screentest {
namespace {

class LoadingScreenTest : public ScreensTest {};

// One way into the screen: the LEVELNO it finds, the caption image it must show and whether an
// advert is due.
struct Route {
    int levelno;
    const char* caption;
    bool advert;
};

// LEVELNO as the screen finds it: 0 at launch, k + 1 after Next on level k,
// 7 after the last level.
class LoadingRouteTest : public LoadingScreenTest, public ::testing::WithParamInterface<Route> {};

TEST_P(LoadingRouteTest, CaptionAdvertAndNextScene) {
    const Route r = GetParam();
    // For 0 the screen from the launch is used. For the rest the globals must be in place before
    // show(), which builds the screen that reads them.
    if (r.levelno != 0) {
        LEVELNO = r.levelno;
        RSCENENO = 3;  // left over from the level just finished
        CHAR_NO = 2;
        ASSERT_NE(show<LoadingScreen>(), nullptr);
    }
    ASSERT_NE(layer<LoadingScreen>(), nullptr);
    EXPECT_EQ(find<engine::Sprite>("loadingText")->imageFile(), r.caption);

    at(2.95);
    // Checked 0.05 s before and after the 3 s mark, which pins the moment of the request as well
    // as its count.
    EXPECT_EQ(host().count("interstitialAd"), 0);
    at(3.05);
    EXPECT_EQ(host().count("interstitialAd"), r.advert ? 1 : 0);

    const SceneChange change = nextSceneChange();
    EXPECT_NEAR(change.at, 5.0, kTick);
    // A level whose surgery is not built yet leads where level 7 does.
    const bool surgery = r.levelno >= 1 && r.levelno <= 6 && levelExists(r.levelno);
    const std::string expected = r.levelno == 0 ? "MainScreen"
                                 : surgery      ? "Surgery" + std::to_string(r.levelno)
                                                : "LevelScreen";
    EXPECT_EQ(automation::layerClass(runningLayer()), expected);
    EXPECT_NEAR(change.fade, expected == "LevelScreen" ? 1.0 : 0.5, 2 * kTick);
    // RSCENENO goes from the leftover 3 back to 1, whichever scene comes next.
    EXPECT_EQ(RSCENENO, 1);
    if (r.levelno != 0) {
        EXPECT_EQ(CHAR_NO, 2) << "a level reached through Next keeps its patient";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadingRouteTest,
                         ::testing::Values(Route{0, "ZEL_110620_loadingtext.png", false},
                                           Route{1, "ZEL_110620_loadingadisloading.png", true},
                                           Route{2, "ZEL_110620_loadingadisloading.png", true},
                                           Route{6, "ZEL_110620_loadingadisloading.png", true},
                                           Route{7, "ZEL_110620_loadingadisloading.png", true}),
                         [](const auto& param) {
                             return "LEVELNO" + std::to_string(param.param.levelno);
                         });

TEST_F(LoadingScreenTest, DotsLightUpOneByOneEvery1Point4Seconds) {
    struct Moment {
        double t;
        int lit;
    };
    // Dots light at 0.5, 0.8 and 1.1 s and go dark together at 1.4 s. The next round repeats this
    // 1.4 s later, so its first dot lights at 1.9 s. The samples lie 0.05 s to either side of
    // these changes.
    const Moment moments[] = {{0.45, 0}, {0.55, 1}, {0.85, 2}, {1.15, 3}, {1.45, 0},
                              {1.85, 0}, {1.95, 1}, {2.25, 2}, {2.55, 3}, {2.85, 0}};
    for (const Moment& m : moments) {
        at(m.t);
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            const bool visible = node("dots[" + std::to_string(i) + "]").isVisible();
            // They light in order: dot i only after the ones before it.
            EXPECT_EQ(visible, i < m.lit) << "dot " << i << " at " << m.t << " s";
            lit += visible ? 1 : 0;
        }
        EXPECT_EQ(lit, m.lit) << "at " << m.t << " s";
    }
}

TEST_F(LoadingScreenTest, TapsAndTheBackKeyChangeNothing) {
    at(1);
    // A grid of 9 by 11 taps, reaching below y = 0 as well, so that a touch target anywhere on the
    // screen would probably be hit.
    for (float x = 20; x < 768; x += 90) {
        for (float y = -100; y < 1100; y += 110) {
            tapLayer({x, y});
        }
    }
    harness().key(engine::kKeyBack);
    at(4.9);
    // On the title the same key ends the app; here it must do nothing.
    EXPECT_FALSE(director().hasEnded());
    EXPECT_EQ(director().sceneStack().size(), 1u);
    EXPECT_NE(layer<LoadingScreen>(), nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
    // Neither the taps nor the key may shorten or restart the 5 s.
    EXPECT_NEAR(nextSceneChange().at, 5.0, kTick) << "the screen keeps its own time";
    EXPECT_EQ(automation::layerClass(runningLayer()), "MainScreen");
}

}  // namespace
}  // namespace screentest
