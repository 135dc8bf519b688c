// Start-up, background and foreground, and fitting a screen under the banner.
#include "app/GameApp.hpp"

#include "app/Globals.hpp"
#include "screens/LoadingScreen.hpp"
#include "tests/game/support/game_harness.hpp"

namespace {

using engine::Director;
using gametest::GameTest;

class GameAppTest : public GameTest {};

// The observer takes its snapshot at the moment the banner is asked for, which turns the order of
// start-up into values that can be compared. It is set before launch because the request comes
// during it.
TEST_F(GameAppTest, StartUpRunsInItsOrder) {
    // What had already happened when the banner was asked for.
    std::vector<std::string> audioBefore;
    // Starts as true so that the check fails if the banner is never asked for.
    bool sceneBefore = true;
    host().setObserver([&](const StandInHost::Call& call) {
        if (call.method == "bannerAdTop") {
            for (const auto& e : audio().log()) {
                audioBefore.push_back(e.op + " " + e.file);
            }
            sceneBefore = Director::instance().runningScene() != nullptr;
        }
    });
    launch({1080, 1920});

    EXPECT_EQ(WinSize, (engine::Size{1080, 1920}));
    EXPECT_EQ(ResolutionSize, WinSize);
    EXPECT_EQ(Device_Resosultion_Height, 1920);
    // The window's pixels and the visible size differ: the scene is laid out in 768 by 1024 units
    // whatever the 1080 by 1920 window measures.
    EXPECT_EQ(Director::instance().visibleSize(), (engine::Size{768, 1024}));
    EXPECT_TRUE(IPhone5);

    // The volume entry has no file, so its joined text ends in a blank.
    EXPECT_EQ(audioBefore, (std::vector<std::string>{"music BackGroundMusic.mp3", "musicVolume "}));
    EXPECT_FALSE(sceneBefore);
    ASSERT_GE(audio().log().size(), 2u);
    EXPECT_TRUE(audio().log()[0].loop);
    EXPECT_FLOAT_EQ(audio().log()[1].value, 0.3f);
    EXPECT_EQ(host().count("bannerAdTop"), 1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(runningLayer()), nullptr);
    EXPECT_FALSE(Director::instance().isInTransition());
}

TEST_F(GameAppTest, KeepsAViewThePlatformAlreadyMade) {
    // The two sizes differ on purpose: 600 by 800 in WinSize shows that it is read from the given
    // view.
    launch({1080, 1920}, std::make_unique<engine::View>("given", engine::Size{600, 800}));
    EXPECT_EQ(Director::instance().view()->name(), "given");
    EXPECT_EQ(WinSize, (engine::Size{600, 800}));
}

TEST_F(GameAppTest, AsksForAnEightBitContextWithDepthAndStencil) {
    const engine::GLContextAttrs a = GameApp().glContextAttrs();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil,
                                a.multisamplingCount}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(GameAppTest, BackgroundStopsTheClockAndLeavesTheMusicPlaying) {
    launch();
    advance(1);
    // Marks the end of the log so far, so that the loop at the end judges only what was logged
    // from the background switch on.
    const std::size_t audioCalls = audio().log().size();
    platform().enterBackground();
    const double stoppedAt = Director::instance().time();
    for (int i = 0; i < 30; ++i) {
        platform().step();
    }
    // Exact equality is meant: thirty platform steps in the background must not add even one tick.
    EXPECT_EQ(Director::instance().time(), stoppedAt);
    platform().enterForeground();
    platform().step();
    EXPECT_GT(Director::instance().time(), stoppedAt);
    EXPECT_EQ(audio().music(), "BackGroundMusic.mp3");
    for (std::size_t i = audioCalls; i < audio().log().size(); ++i) {
        EXPECT_NE(audio().log()[i].op, "stopMusic");
        EXPECT_NE(audio().log()[i].op, "pauseAll");
    }
}

// A fitted layer loses banner / screen height from scaleY: 0.8 - 100 / 2000 = 0.75, and 0.805 - 10
// / 1000 = 0.795. Only scales between 0.8 and 0.81, both excluded, are fitted, and the comparison
// is made in double, so the rounding of the float decides at the edges.
TEST_F(GameAppTest, BannerFitSqueezesOnlyLayersScaledForThePhone) {
    struct Case {
        float scaleY;
        float screenHeight;
        int banner;
        bool fitted;
        float after;
    };
    const Case cases[] = {
        {0.8f, 2000, 100, true, 0.75f},  // 0.8f widens to just above 0.8: inside
        {0.8f, 2000, 0, true, 0.8f},      {0.805f, 1000, 10, true, 0.795f},
        {0.79f, 2000, 100, false, 0.79f}, {0.82f, 2000, 100, false, 0.82f},
        {0.81f, 2000, 100, false, 0.81f},  // 0.81f widens to just above 0.81
        {1.0f, 2000, 100, false, 1.0f},    // a landscape screen, scaled in x
        {0.8f, 0, 100, true, 0.8f},        // screen height unknown: no division by 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scaleY << " on " << c.screenHeight << " banner " << c.banner);
        Device_Resosultion_Height = c.screenHeight;
        host().setBannerHeight(c.banner);
        engine::Layer layer;
        layer.setScaleY(c.scaleY);
        // An odd starting height tells the outcomes apart: a fitted layer moves to 100, whatever
        // the banner's height, and is anchored at its bottom edge; the others stay at 37.
        layer.setPositionY(37);
        // Repeated calls must not squeeze again. After the first one 0.75 lies outside the range,
        // so the second and third leave it alone.
        for (int call = 0; call < 3; ++call) {
            GameApp::GetBannerHeight(&layer);
            EXPECT_FLOAT_EQ(layer.scaleY(), c.after);
        }
        EXPECT_EQ(layer.position().y, c.fitted ? 100 : 37);
        EXPECT_EQ(layer.anchorPoint(), c.fitted ? engine::Vec2(0.5f, 0) : engine::Vec2(0.5f, 0.5f));
    }
}

}  // namespace
