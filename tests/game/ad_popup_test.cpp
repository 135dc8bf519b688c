/*
 * Checks what the exit popup does to the level beneath it, to the sound, the adverts and the scene
 * stack. The fixture runs Surgery 1 until it takes input and openPopup lays the popup over it; a
 * test then leaves by No, by the back key or by Yes, or stays to watch one button. The host's call
 * log is cleared before opening and again before leaving, so advertCalls lists just what that step
 * asked for.
 */
#include "screens/Ad_Popup.hpp"

#include "automation/Dump.hpp"
#include "surgery/Surgery1.hpp"
#include "tests/game/screens_fixture.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/progress_timer.hpp>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace screentest {
namespace {

// The exit popup as a player reaches it: over Surgery 1, from the back key.
class AdPopupTest : public ScreensTest {
protected:
    // The level opens with toolHeld set and takes no tool until it clears. The limit of 600 frames
    // keeps a level that never opens from hanging the run.
    AdPopupTest() {
        LEVELNO = 1;
        RSCENENO = 1;
        CHAR_NO = 1;
        surgery = show<Surgery1>();
        for (int i = 0; i < 600 && surgery->toolHeld; ++i) {
            harness().step();
        }
    }

    // The log is cleared before the key so that it holds the calls made by opening. markNow comes
    // last: the times given to at() count from the open popup.
    void openPopup() {
        host().clearCalls();
        harness().key(engine::kKeyBack);
        ASSERT_NE(layer<Ad_Popup>(), nullptr);
        markNow();
    }
    // The advert calls, without the banner polling and analytics of the
    // screens around.
    std::vector<std::string> advertCalls() {
        std::vector<std::string> methods;
        for (const auto& call : host().calls()) {
            if (call.method != "bannerHeight" && call.method != "fribase_event") {
                methods.push_back(call.method);
            }
        }
        return methods;
    }
    // A paused effect is still in the playing list, so a missing one means it was stopped. That
    // case must fail by itself, because the false returned here would satisfy a caller that
    // expects the loop to be running again.
    bool loopPaused() {
        for (const auto& p : audio().playing()) {
            if (p.file == kLoop) {
                return p.paused;
            }
        }
        ADD_FAILURE() << "the looping effect is gone";
        return false;
    }

    static constexpr const char* kLoop = "LaserSFX.mp3";
    Surgery1* surgery = nullptr;
};

// The parameter is true for leaving by the back key and false for tapping noButton.
class AdPopupStayTest : public AdPopupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdPopupStayTest, ReturnsToTheLevelExactlyAsItWas) {
    const bool byBackKey = GetParam();
    ASSERT_FALSE(surgery->toolHeld) << "step input never opened";
    director().audio().playEffect(kLoop, true);
    const Vec2 icon = centreOf("thermoIcon");
    harness().down(Harness::world(icon.x, icon.y));
    harness().move(Harness::world(icon.x + 40, icon.y + 60));
    ASSERT_TRUE(surgery->picked[0]);
    const Vec2 held = surgery->thermoTool->position();
    const float progress = surgery->progressBar->percentage();

    openPopup();
    EXPECT_TRUE(loopPaused());
    EXPECT_EQ(advertCalls(),
              (std::vector<std::string>{"rectangleBannerTopPortrait", "hideBanner"}));
    EXPECT_FLOAT_EQ(runningLayer()->scaleY(), 0.8f);
    at(2);
    EXPECT_EQ(surgery->thermoTool->position(), held) << "the level waits under the popup";

    // The click count runs on through the test, so the check below compares with this earlier
    // count: one more for the button, none for the key.
    const int clicks = played("Other button.mp3");
    host().clearCalls();
    if (byBackKey) {
        harness().key(engine::kKeyBack);
    } else {
        tapNode("noButton", 1);
    }
    EXPECT_EQ(played("Other button.mp3"), clicks + (byBackKey ? 0 : 1));
    EXPECT_EQ(advertCalls(), (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop"}));
    harness().step();
    // Comparing pointers proves that the same level object came back, not a new one built in its
    // place.
    ASSERT_EQ(layer<Surgery1>(), surgery);
    EXPECT_EQ(director().sceneStack().size(), 1u);
    EXPECT_FALSE(loopPaused());
    EXPECT_EQ(surgery->thermoTool->position(), held);
    EXPECT_TRUE(surgery->picked[0]);
    EXPECT_FALSE(surgery->done[0]);
    EXPECT_TRUE(surgery->toolHeld);
    EXPECT_EQ(surgery->childByTag(kHintTag), nullptr) << "the hint went when the tool was taken";
    EXPECT_FLOAT_EQ(surgery->progressBar->percentage(), progress);

    // The finger still holds the tool: letting go returns it as ever.
    harness().up(Harness::world(icon.x + 40, icon.y + 60));
    // The tool's way back is over within 1.1 s; only then are toolHeld clear and the hint shown
    // again.
    advance(1.1);
    EXPECT_FALSE(surgery->picked[0]);
    EXPECT_FALSE(surgery->toolHeld);
    EXPECT_NE(surgery->childByTag(kHintTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, AdPopupStayTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "BackKey" : "NoButton"; });

TEST_F(AdPopupTest, YesStopsEffectsRestoresTheBannerAndLeavesTheLevelForGood) {
    director().audio().playEffect(kLoop, true);
    openPopup();
    host().clearCalls();
    tapNode("yesButton");
    EXPECT_FALSE(isPlaying(kLoop)) << "every effect stopped";
    EXPECT_EQ(advertCalls(), (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop"}));
    EXPECT_EQ(automation::layerClass(runningLayer()), "LevelScreen");
    EXPECT_EQ(director().sceneStack().size(), 1u) << "the surgery under the popup is released";
    EXPECT_NEAR(finishFade(), 1.0, 2 * kTick);
    EXPECT_EQ(automation::layerClass(runningLayer()), "LevelScreen");
}

TEST_F(AdPopupTest, MoreGamesPulsesSlowlyAndIgnoresTapsWhilePressed) {
    host().setBannerHeight(90);
    openPopup();
    struct Moment {
        double t;
        float scale;
    };
    // [0.7 in 0.2 s, back to 1 in 0.5 s] played at 0.4 speed: 1.75 s a beat.
    for (const Moment m :
         {Moment{0.25, 0.85f}, Moment{0.5, 0.7f}, Moment{2.0, 0.85f}, Moment{2.25, 0.7f}}) {
        // At 0.4 speed the shrink takes 0.2 / 0.4 = 0.5 s and the return 0.5 / 0.4 = 1.25 s. At
        // 0.25 s the scale is halfway from 1 to 0.7, so 0.85; 2.0 s and 2.25 s are the same two
        // points one beat later.
        at(m.t);
        EXPECT_NEAR(node("moreGamesButton").scale(), m.scale, 0.01) << "at " << m.t << " s";
    }
    EXPECT_FLOAT_EQ(runningLayer()->scaleY(), 0.8f) << "the popup never makes room for a banner";

    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 1);
    EXPECT_EQ(played("Other button.mp3"), 1);
    // The first tap came just after 2.25 s. Taps at 2.75 and 3.2 s leave the count at 1 and the
    // one at 3.35 s raises it, which places the end of the block between the last two.
    for (double t : {2.75, 3.2}) {
        at(t);
        tapNode("moreGamesButton");
        EXPECT_EQ(host().count("moreApps"), 1) << "tap at " << t << " s";
    }
    at(3.35);
    tapNode("moreGamesButton");
    EXPECT_EQ(host().count("moreApps"), 2);
}

}  // namespace
}  // namespace screentest
