// Surgery 1's check-up stage and the rules every surgery shares: the input
// gate, the return of a tool let go too early, the caps on how high a tool
// is drawn, the read-outs, the heads-up buttons and the back key.
#include "screens/Ad_Popup.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <engine/input.hpp>

#include <cmath>
#include <functional>
#include <ostream>

namespace surgerytest {
namespace {

using engine::Director;

TEST_F(SurgeryTest, NothingAnswersUntilTheFirstHintShows) {
    open(1, 1);
    tick(1.4);  // the thermometer icon is still rising to the tray
    ASSERT_EQ(hint(), nullptr);
    tap(s()->thermoIcon->position());
    EXPECT_FALSE(s()->picked[0]);
    EXPECT_EQ(played("Tap Button.mp3"), 0);

    tick(0.2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->kind, HintSprite::Kind::Move);
    EXPECT_EQ(hint()->from, kTrayPoint);
    EXPECT_EQ(hint()->to, (Vec2{375, 660}));
    down(kTrayPoint);
    EXPECT_TRUE(s()->picked[0]);
    EXPECT_FALSE(s()->thermoIcon->isVisible());
    EXPECT_EQ(s()->thermoTool->position(), kTrayPoint);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(played("Tap Button.mp3"), 1);
}

TEST_F(SurgeryTest, LaterStepsWaitTheirTurn) {
    const Vec2 startButton{440, 620};
    open(1, 1);
    playUntil(0);
    tap(startButton);
    EXPECT_FALSE(s()->done[4]);

    playUntil(3);  // the cuff's icon stays in the tray while the pump is used
    ASSERT_TRUE(s()->bpIcon->isVisible());
    const int clicks = played("Tap Button.mp3");
    tap(s()->bpIcon->position());
    tap(startButton);
    EXPECT_FALSE(s()->done[4]);
    EXPECT_FALSE(s()->toolHeld);
    EXPECT_EQ(played("Tap Button.mp3"), clicks);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, (Vec2{630, 25}));

    playUntil(4);
    tap(startButton);
    EXPECT_TRUE(s()->done[4]);
}

// The same touch, once while input is closed and once after SetAllTouch.
struct LockedTouch {
    const char* name;
    int step;                                 // played up to this step first
    std::function<void(SurgeryTest&)> setup;  // closes input for a while
    std::function<Vec2(Surgery1&)> where;
    double early, late;  // seconds after the setup
    int answers;         // the step the late touch starts
};

void PrintTo(const LockedTouch& c, std::ostream* os) {
    *os << c.name;
}

class LockedTouches : public SurgeryTest, public ::testing::WithParamInterface<LockedTouch> {};

TEST_P(LockedTouches, AreIgnoredUntilInputOpens) {
    const LockedTouch& c = GetParam();
    open(1, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    c.setup(*this);
    tick(c.early);
    const int clicks = played("Tap Button.mp3");
    Vec2 at = c.where(*s());
    down(at);
    EXPECT_FALSE(s()->picked[c.answers] || s()->done[c.answers]) << c.name;
    EXPECT_EQ(played("Tap Button.mp3"), clicks) << c.name;
    up(at);
    tick(c.late - c.early);
    at = c.where(*s());
    down(at);
    EXPECT_TRUE(s()->picked[c.answers] || s()->done[c.answers]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CheckUp, LockedTouches,
    ::testing::Values(
        // The filled syringe stands in the tray 2 s after the fill; input opens 1 s later.
        LockedTouch{"filled syringe during the fill", 8,
                    [](SurgeryTest& test) {
                        test.tap({385, 400});
                    },
                    [](Surgery1& layer) { return layer.filledSyringeIcon->position(); }, 2.6, 3.6,
                    9},
        // A bottle let go off target is nearly home after 0.3 s, but input opens at 0.5 s.
        LockedTouch{"bottle on its way back", 6,
                    [](SurgeryTest& test) {
                        test.dropAt({195, 295}, {200, 500});
                    },
                    [](Surgery1& layer) { return layer.dragBottle->position(); }, 0.3, 0.6, 6},
        // The stethoscope rises to the tray as the thermometer's sequence ends
        // and waits there for its hint.
        LockedTouch{"stethoscope while it rises", 0,
                    [](SurgeryTest& test) {
                        test.dropAt(kTrayPoint, Vec2{375, 660} - Vec2{140, 200});
                    },
                    [](Surgery1& layer) { return layer.stethoIcon->position(); }, 5.3, 5.6, 1}));

// Let go before the target: back where it came from in 0.5 s, the icon
// shown again, the same hint, input open.
struct EarlyRelease {
    int step;
    const char* moved;  // the node that follows the finger
    const char* icon;   // shown again after 0.5 s; null when the object moves itself
    Vec2 home;
};

void PrintTo(const EarlyRelease& c, std::ostream* os) {
    *os << "step " << c.step;
}

class EarlyReleases : public SurgeryTest, public ::testing::WithParamInterface<EarlyRelease> {};

TEST_P(EarlyReleases, SendTheToolBackAndReopenInput) {
    const EarlyRelease& c = GetParam();
    open(1, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(hint(), nullptr);
    const Vec2 from = hint()->from, to = hint()->to;
    dropAt(from, from + Vec2{0, 40});
    auto* moved = s()->findByName(c.moved);
    EXPECT_FALSE(s()->picked[c.step]);
    tick(0.25);
    EXPECT_TRUE(s()->toolHeld);
    EXPECT_EQ(hint(), nullptr);
    tick(0.3);
    EXPECT_FALSE(s()->toolHeld);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, from);
    EXPECT_EQ(hint()->to, to);
    if (c.icon != nullptr) {
        EXPECT_EQ(moved->position(), kOffScreen);
        auto* icon = s()->findByName(c.icon);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->position(), c.home);
    } else {
        EXPECT_EQ(moved->position(), c.home);
    }
}

INSTANTIATE_TEST_SUITE_P(CheckUp, EarlyReleases,
                         ::testing::Values(EarlyRelease{0, "thermoTool", "thermoIcon", kTrayPoint},
                                           EarlyRelease{1, "stethoTool", "stethoIcon", kTrayPoint},
                                           EarlyRelease{3, "bpPump", nullptr, {610, 0}},
                                           EarlyRelease{6, "dragBottle", nullptr, {195, 295}},
                                           EarlyRelease{7, "dragSyringe", nullptr, {195, 295}},
                                           EarlyRelease{9, "syringeTool", "filledSyringeIcon",
                                                        kTrayPoint},
                                           EarlyRelease{10, "glassTool", "glassIcon", kTrayPoint}));

struct Cap {
    int step;
    const char* moved;
    float maxY;
};

void PrintTo(const Cap& c, std::ostream* os) {
    *os << "step " << c.step;
}

class Caps : public SurgeryTest, public ::testing::WithParamInterface<Cap> {};

TEST_P(Caps, KeepTheToolBelowItsLine) {
    const Cap& c = GetParam();
    open(1, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    down(hint()->from);
    move({120, 990});
    const Vec2 at = s()->findByName(c.moved)->position();
    EXPECT_EQ(at, (Vec2{120, c.maxY}));
    move({130, c.maxY - 50});
    EXPECT_EQ(s()->findByName(c.moved)->position(), (Vec2{130, c.maxY - 50}));
}

INSTANTIATE_TEST_SUITE_P(CheckUp, Caps,
                         ::testing::Values(Cap{1, "stethoTool", 750}, Cap{3, "bpPump", 200}));

TEST_F(SurgeryTest, ReadingsThermometerInRangeAndCountersStopOneShort) {
    open(1, 1);
    playUntil(0);
    playStep();
    tick(1.0);
    EXPECT_EQ(s()->lip->imageFile(), "ZEL_110620_S1Char1Lip3.png");  // open round the thermometer
    tick(1.6);
    const float reading = s()->thermoMeter->percentage();
    EXPECT_GE(reading, 70);
    EXPECT_LE(reading, 80);
    EXPECT_EQ(reading, std::round(reading));

    playUntil(4);
    EXPECT_EQ(s()->lip->imageFile(), "ZEL_110620_S1Char1Lip4.png");
    playStep();
    tick(3.0);
    EXPECT_NE(s()->bpPopupLow->string(), "79");
    tick(1.1);
    EXPECT_EQ(s()->bpPopupLow->string(), "79");
    EXPECT_NE(s()->bpPopupHigh->string(), "119");
    tick(2.0);
    EXPECT_EQ(s()->bpPopupHigh->string(), "119");
    EXPECT_EQ(s()->bpPopupLow->string(), "79");
}

TEST_F(SurgeryTest, InjectionLeavesNoSyringeInTheTray) {
    open(1, 2);
    playUntil(10);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(s()->filledSyringeIcon->isVisible());
    tick(0.1);
    EXPECT_LT(s()->syringeIcon->position().y, 0);  // it left downwards
    EXPECT_EQ(s()->glassIcon->position(), kTrayPoint);
    EXPECT_EQ(s()->lip->imageFile(), "ZEL_110620_S1Char2Lip4.png");
}

TEST_F(SurgeryTest, LevelButtonOpensThePopupOnceAndRearmsAfterReturn) {
    const Vec2 levelButton{70, 1070};
    open(1, 1);
    playUntil(1);
    playStep();  // the stethoscope's sequence runs: step input is closed
    ASSERT_TRUE(s()->toolHeld);
    tap(levelButton);
    tap(levelButton);
    tick(0.8);
    auto& director = Director::instance();
    EXPECT_EQ(director.sceneStack().size(), 2u);
    EXPECT_NE(dynamic_cast<Ad_Popup*>(h->runningLayer()), nullptr);
    EXPECT_EQ(played("Other button.mp3"), 1);
    int pauses = 0;
    for (const auto& e : h->audio().log()) {
        pauses += e.op == "pauseAll";
    }
    EXPECT_EQ(pauses, 1);

    // The button re-arms only once the surgery runs again.
    tick(1.0);
    auto* surgery = dynamic_cast<Surgery1*>(director.sceneStack().front()->children().front());
    ASSERT_NE(surgery, nullptr);
    EXPECT_EQ(surgery->levelButton->opacity(), 254);
    director.popScene();
    tick(0.25);
    EXPECT_EQ(surgery->levelButton->opacity(), 255);
    tap(levelButton);
    tick(0.8);
    EXPECT_EQ(director.sceneStack().size(), 2u);
}

TEST_F(SurgeryTest, BackKeyPausesEffectsThenPushesThePopup) {
    open(1, 1);
    tick(2);
    h->key(engine::kKeyBack);
    ASSERT_EQ(Director::instance().sceneStack().size(), 2u);
    EXPECT_NE(dynamic_cast<Ad_Popup*>(h->runningLayer()), nullptr);
    bool paused = false;
    for (const auto& e : h->audio().log()) {
        paused = paused || e.op == "pauseAll";
    }
    EXPECT_TRUE(paused);
}

TEST_F(SurgeryTest, MoreGamesAnswersEvenWhileInputIsClosed) {
    open(1, 1);
    tick(0.5);
    tap({200, 1070});
    EXPECT_EQ(host().count("moreApps"), 1);
    EXPECT_EQ(played("Other button.mp3"), 1);
}

}  // namespace
}  // namespace surgerytest
