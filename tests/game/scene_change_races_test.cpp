// Two scene changes asked for within a moment of each other: a delayed push
// or replace must not stack a popup over the wrong screen, nor a second
// popup after the firs Each race ends on one screen, one popup at mos
#include "automation/Bot.hpp"
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "surgery/Surgery1.hpp"
#include "tests/game/screens_fixture.hpp"

#include <engine/input.hpp>

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace screentest {
namespace {

class SceneChangeRaces : public ScreensTest {
protected:
    // Steps for a while and notes every popup that opens and what lies under i
    void watch(double seconds) {
        const double until = now() + seconds;
        while (now() < until) {
            harness().step();
            const auto stack = director().sceneStack();
            const bool up = stack.size() > 1 && showing() == "Ad_Popup";
            // Counts a popup on the tick it appears, not on each tick it stays up. The flag is a
            // member, so a popup that stays open from one watch() to the next is counted once.
            if (up && !popupUp_) {
                popupOver_.push_back(
                    automation::layerClass(automation::screenLayer(stack[stack.size() - 2])));
            }
            popupUp_ = up;
        }
    }
    void tapNoIfShown() {
        // Asking for "noButton" with no popup up would add a failure, and some races rightly end
        // without one.
        if (showing() == "Ad_Popup") {
            tapNode("noButton");
        }
    }

    Surgery1* openSurgery(int stage) {
        // show() passes no arguments to the screen, so level, stage and character are put in the
        // globals before it is created.
        LEVELNO = 1;
        RSCENENO = stage;
        CHAR_NO = 1;
        auto* s = show<Surgery1>();
        // On stage 4 the condition holds at once and no tick is spent; on other stages this waits
        // up to five seconds for toolHeld to clear.
        EXPECT_TRUE(waitFor([&] { return !s->toolHeld || stage == 4; }, 5));
        return s;
    }
    // The result stage, with its Next button up.
    Surgery1* openResult() {
        Surgery1* s = openSurgery(4);
        // Waits until the button is fully opaque and its x is below 1000, so that a tap sent to
        // its centre finds it in place.
        EXPECT_TRUE(waitFor(
            [&] { return s->nextButton->opacity() == 255 && s->nextButton->position().x < 1000; },
            5));
        return s;
    }
    // Where Next leads from level 1 depends on whether level 2 exists, so the expected screen is
    // worked out at run time.
    static std::string levelTwo() { return levelExists(2) ? "Surgery2" : "LevelScreen"; }

    bool popupUp_ = false;
    std::vector<std::string> popupOver_;
};

TEST_F(SceneChangeRaces, EachEndsOnOneScreenWithOnePopupAtMost) {
    struct Race {
        const char* what;
        std::function<void()> play;
        const char* endsOn;  // empty: level 2's destination
        int popups;          // popups seen, all over a surgery
    };
    const Race races[] = {
        {"level button, then Next within its press",
         [this] {
             openResult();
             tapNode("levelButton");
             // The level button opens its popup only after a 0.7 s press, so 0.2 s leaves the
             // popup still pending when Next is tapped.
             watch(0.2);
             tapNode("nextButton");
             // Long enough for a late popup to show itself after the change of level.
             watch(8);
         },
         "", 0},
        {"level button, then the back key within its press",
         [this] {
             openSurgery(1);
             tapNode("levelButton");
             watch(0.2);
             harness().key(engine::kKeyBack);
             watch(1.5);
             tapNoIfShown();
             watch(2);
             // A second popup would be closed here too, so the race would still end on the
             // surgery; the count of popups is what gives it away.
             tapNoIfShown();
             watch(1);
         },
         "Surgery1", 1},
        {"Next, then the back key",
         [this] {
             openResult();
             tapNode("nextButton");
             harness().key(engine::kKeyBack);
             watch(8);
         },
         "", 0},
        {"a stage change, then the back key",
         [this] {
             openSurgery(1);
             automation::Bot bot({1});
             // waitFor() tests its condition before each step, so the condition itself drives the
             // bot. It stops as soon as the stage number turns 2, and the back key then lands in
             // the middle of the change.
             ASSERT_TRUE(waitFor(
                 [&] {
                     bot.beforeTick();
                     return RSCENENO == 2;
                 },
                 300));
             harness().key(engine::kKeyBack);
             watch(3);
             tapNoIfShown();
             watch(1);
         },
         "Surgery1", 0},
        {"a level chosen, then home",
         [this] {
             auto* levels = show<LevelScreen>();
             ASSERT_TRUE(waitFor([&] { return !levels->touchLocked; }, 5));
             tapNode("levelButtons[0]");
             watch(0.3);
             tapNode("homeButton");
             watch(3);
         },
         "MainScreen", 0},
        {"Play, then the back key",
         [this] {
             show<MainScreen>();
             ASSERT_TRUE(waitFor([&] { return node("playButton").opacity() == 254; }, 5));
             tapNode("playButton");
             harness().key(engine::kKeyBack);
             watch(2);
         },
         "LevelScreen", 0},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.what);
        // One fixture object runs all the races, so what the last one noted must be cleared.
        popupUp_ = false;
        popupOver_.clear();
        race.play();
        // A failed ASSERT inside a lambda leaves only that lambda; this check ends the test
        // itself.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(showing(), *race.endsOn ? std::string(race.endsOn) : levelTwo());
        // One scene left means no popup is still stacked on top of the final screen.
        EXPECT_EQ(director().sceneStack().size(), 1u);
        EXPECT_FALSE(director().hasEnded());
        EXPECT_EQ(static_cast<int>(popupOver_.size()), race.popups);
        for (const std::string& under : popupOver_) {
            EXPECT_EQ(under, "Surgery1") << "a popup over " << under;
        }
    }
}

}  // namespace
}  // namespace screentest
