// Surgery 3's examination on the chair: each patient's images and
// blood-pressure check, the pump's way back, the meter's reading with no hint
// while it runs, and the hint for every state the examination passes
// through.
#include "tests/game/surgery3_fixture.hpp"

#include <set>
#include <string>

namespace surgerytest {
namespace {

class Surgery3Patients : public Surgery3Test, public ::testing::WithParamInterface<int> {};

// Played to the close-up, the patient's own check is the only one ever seen.
TEST_P(Surgery3Patients, ShowOnlyTheirOwnBloodPressureCheck) {
    const int variant = GetParam();
    Surgery3* layer = open(1, variant);
    const bool cuff = variant == 1;
    EXPECT_EQ(layer->body->imageFile(),
              cuff ? "ZEL_110620_S1Char1Body.png" : "ZEL_110620_S3Char1Body.png");
    EXPECT_EQ(layer->injury->position(), cuff ? (Vec2{305, 771}) : (Vec2{310, 752}));
    EXPECT_EQ(layer->bpIcon->imageFile(),
              cuff ? "ZEL_110620_S1BPChkP.png" : "ZEL_110620_S2BPChkP.png");
    // Both sets exist in either patient.
    ASSERT_NE(layer->bpDevice, nullptr);
    ASSERT_NE(layer->bpPopup, nullptr);

    bool meterSeen = false, popupSeen = false;
    std::set<std::string> lips;
    for (int guard = 0; guard < 40 && RSCENENO == 1; ++guard) {
        ASSERT_TRUE(waitOpen(30, 1));
        if (RSCENENO != 1) {
            break;
        }
        playStep();
        // Sample the step's sequence frame by frame.
        for (int f = 0; f < 120 && s() != nullptr && RSCENENO == 1 && s()->toolHeld; ++f) {
            meterSeen = meterSeen || s()->bpDevice->position() != kOffScreen;
            popupSeen = popupSeen || s()->bpPopup->scaleX() > 0;
            lips.insert(s()->lip->imageFile());
            h->step();
        }
    }
    EXPECT_EQ(RSCENENO, 2);
    EXPECT_EQ(meterSeen, !cuff);
    EXPECT_EQ(popupSeen, cuff);
    // The thermometer's open mouth and the sad one after: the first patient's
    // lips are Surgery 1's, the second's this surgery's.
    const std::string set = cuff ? "S1" : "S3";
    EXPECT_EQ(lips, (std::set<std::string>{"ZEL_110620_" + set + "Char1Lip3.png",
                                           "ZEL_110620_" + set + "Char1Lip4.png"}));
}

INSTANTIATE_TEST_SUITE_P(Surgery3, Surgery3Patients, ::testing::Values(1, 2));

TEST_F(Surgery3Test, ThePumpLetGoShortOfTheCuffGoesBackUnderThePopup) {
    Surgery3* layer = open(1, 1);
    playUntil(3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(layer->bpPump->position(), (Vec2{610, 0}));
    dropAt({630, 25}, {500, 150});  // picked up off its rest, dropped elsewhere
    EXPECT_FALSE(layer->picked[3]);
    tick(0.6);
    EXPECT_EQ(layer->bpPump->position(), (Vec2{610, 0}));
    EXPECT_TRUE(layer->bpPump->isVisible());
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(hint()->from, (Vec2{630, 25}));
}

TEST_F(Surgery3Test, NoHintWhileTheMeterReadsUntilItsBackInTheTray) {
    Surgery3* layer = open(1, 2);
    playUntil(3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
    tap(hint()->at);
    ASSERT_TRUE(layer->done[3]);
    // 7 s of reading, 0.5 s back to the tray, 2 s more: no hint and no input
    // until then, though step 4 is the first unfinished one.
    double shownAfter = -1;
    for (double t = 0; t < 12 && shownAfter < 0; t += engine::kFixedStep) {
        h->step();
        if (hint() != nullptr) {
            shownAfter = t;
        } else {
            ASSERT_TRUE(layer->toolHeld) << t;
        }
    }
    EXPECT_NEAR(shownAfter, 9.5, 0.05);
    EXPECT_TRUE(layer->done[4]);
    EXPECT_EQ(layer->bpDeviceHigh->string(), "119");
    EXPECT_EQ(layer->bpDeviceLow->string(), "79");
    EXPECT_EQ(layer->bpDevice->position(), kOffScreen);
    EXPECT_EQ(hint()->to, (Vec2{310, 775}));  // the magnifier's
    EXPECT_EQ(layer->glassIcon->position(), kTrayPoint);
}

// The hint for each state of the examination, as the first unfinished step
// gives it: these are the rows of the examination's hint table, including
// the rows with none (the meter reading, everything done).
struct HintCase {
    int variant;
    int doneUpTo;  // steps 0 .. doneUpTo - 1 are done
    bool tap;      // a tap hint; otherwise a move (from, to); none when both are unset
    Vec2 from, to;
    bool none = false;
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << "variant " << c.variant << ", " << c.doneUpTo << " done";
}

class ExaminationHints : public Surgery3Test, public ::testing::WithParamInterface<HintCase> {};

TEST_P(ExaminationHints, FollowTheFirstUnfinishedStep) {
    const HintCase& c = GetParam();
    Surgery3* layer = open(1, c.variant);
    for (int k = 0; k < c.doneUpTo; ++k) {
        layer->done[k] = true;
    }
    layer->SetAllTouch();
    const HintSprite* hand = hint();
    if (c.none) {
        EXPECT_EQ(hand, nullptr);
        return;
    }
    ASSERT_NE(hand, nullptr);
    if (c.tap) {
        ASSERT_EQ(hand->kind, HintSprite::Kind::Tap);
        EXPECT_EQ(hand->at, c.from);
    } else {
        ASSERT_EQ(hand->kind, HintSprite::Kind::Move);
        EXPECT_EQ(hand->from, c.from);
        EXPECT_EQ(hand->to, c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Surgery3, ExaminationHints,
                         ::testing::Values(HintCase{1, 0, false, kTrayPoint, {375, 660}},
                                           HintCase{2, 1, false, kTrayPoint, {435, 460}},
                                           HintCase{1, 2, true, kTrayPoint, {}},
                                           HintCase{1, 3, false, {630, 25}, {385, 275}},
                                           HintCase{1, 4, true, {440, 620}, {}},
                                           HintCase{1, 5, false, kTrayPoint, {310, 775}},
                                           HintCase{1, 6, false, {}, {}, true},
                                           HintCase{2, 2, false, kTrayPoint, {560, 265}},
                                           HintCase{2, 3, true, {195, 275}, {}},
                                           HintCase{2, 4, false, {}, {}, true},
                                           HintCase{2, 5, false, kTrayPoint, {310, 775}},
                                           HintCase{2, 6, false, {}, {}, true}));

}  // namespace
}  // namespace surgerytest
