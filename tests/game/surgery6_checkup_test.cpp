// Surgery 6's check-up on the chair: which patient each CHAR_NO shows, the
// blood-pressure set each of them uses, and the X-ray's fixed target.
#include "tests/game/surgery6_fixture.hpp"

#include <ostream>
#include <string>

namespace surgerytest {
namespace {

struct Patient {
    int charNo;
    const char* body;
    bool hair;
    Vec2 lids;
    const char* bpIcon;
    bool cuff;  // else the hand-held meter
    Vec2 thermometerRest;
    const char* lipWhile;
};

void PrintTo(const Patient& p, std::ostream* os) {
    *os << "CHAR_NO " << p.charNo;
}

class Patients : public Surgery6Test, public ::testing::WithParamInterface<Patient> {};

TEST_P(Patients, PlayTheCheckUpWithTheirOwnBloodPressureSetOnly) {
    const Patient& p = GetParam();
    Surgery6* layer = open(1, p.charNo);
    EXPECT_EQ(layer->body->imageFile(), p.body);
    EXPECT_EQ(layer->hair != nullptr, p.hair);
    EXPECT_EQ(layer->injury->imageFile(), "ZEL_110620_S6Injury.png");
    EXPECT_EQ(layer->eyeBlink->position(), p.lids);
    EXPECT_EQ(layer->bpIcon->imageFile(), p.bpIcon);
    // Both sets are built; only the patient's own ever shows.
    ASSERT_NE(layer->bpDevice, nullptr);
    ASSERT_NE(layer->bpPopup, nullptr);
    bool meterSeen = false;
    bool popupSeen = false;
    for (int guard = 0; guard < 20 && RSCENENO == 1; ++guard) {
        ASSERT_TRUE(waitOpen(30, 1));
        if (RSCENENO != 1) {
            break;
        }
        const int number = layer->nextStep()->number;
        playStep();
        ASSERT_FALSE(HasFatalFailure());
        if (number == 0) {
            ASSERT_TRUE(layer->done[0]);
            tick(0.6);  // in the mouth, the lip round it
            EXPECT_EQ(layer->thermoTool->position(), p.thermometerRest);
            EXPECT_EQ(layer->lip->imageFile(), p.lipWhile);
        }
        for (int f = 0; f < 600 && s() == layer && layer->toolHeld; ++f) {
            meterSeen = meterSeen || layer->bpDevice->position() != kOffScreen;
            popupSeen = popupSeen || layer->bpPopup->scaleX() > 0;
            h->step();
        }
    }
    EXPECT_EQ(RSCENENO, 2);
    EXPECT_EQ(popupSeen, p.cuff);
    EXPECT_EQ(meterSeen, !p.cuff);
}

// 1 is Surgery 5's first patient, everyone else Surgery 1's first; the icon
// alone tests for 2, so at 3 the meter's icon stands in for the cuff's.
INSTANTIATE_TEST_SUITE_P(Surgery6, Patients,
                         ::testing::Values(Patient{1,
                                                   "ZEL_110620_S5C1Body.png",
                                                   false,
                                                   {373, 753},
                                                   "ZEL_110620_S2BPChkP.png",
                                                   false,
                                                   {255, 505},
                                                   "ZEL_110620_S5C1Lip3.png"},
                                           Patient{2,
                                                   "ZEL_110620_S1Char1Body.png",
                                                   true,
                                                   {370, 765},
                                                   "ZEL_110620_S1BPChkP.png",
                                                   true,
                                                   {255, 535},
                                                   "ZEL_110620_S1Char1Lip3.png"},
                                           Patient{3,
                                                   "ZEL_110620_S1Char1Body.png",
                                                   true,
                                                   {370, 765},
                                                   "ZEL_110620_S2BPChkP.png",
                                                   true,
                                                   {255, 535},
                                                   "ZEL_110620_S1Char1Lip3.png"}));

class XRay : public Surgery6Test, public ::testing::WithParamInterface<int> {};

// The probe (40 x 40, 50 above the finger) must meet the rect (320, 675)
// 100 x 100 whichever nose the patient has.
TEST_P(XRay, MeetsOnlyItsFixedRectAndShowsTheBoneWhenInPlace) {
    Surgery6* layer = open(1, GetParam());
    playUntil(5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(hint()->from, kTrayPoint);
    ASSERT_EQ(hint()->to, (Vec2{370, 725}));
    down(kTrayPoint);
    ASSERT_TRUE(layer->picked[5]);
    move({299, 700});  // a pixel left of the rect
    EXPECT_EQ(layer->xrayTool->position(), (Vec2{299, 750}));
    move({370, 604});  // a pixel below it
    move({441, 700});  // and right of it
    EXPECT_FALSE(layer->done[5]);
    up({441, 700});
    tick(0.6);
    EXPECT_EQ(layer->xrayPicture->imageFile(), "ZEL_110620_S6XRayU1.png");
    ASSERT_FALSE(layer->toolHeld);

    down(kTrayPoint);
    move({300, 605});  // corner to corner
    ASSERT_TRUE(layer->done[5]);
    tick(0.45);
    EXPECT_EQ(layer->xrayPicture->imageFile(), "ZEL_110620_S6XRayU1.png");
    tick(0.1);
    EXPECT_EQ(layer->xrayTool->position(), (Vec2{375, 705}));
    EXPECT_EQ(layer->xrayPicture->imageFile(), "ZEL_110620_S6XRayU2.png");
    tick(0.9);
    EXPECT_EQ(RSCENENO, 1);
    tick(0.2);
    EXPECT_EQ(RSCENENO, 2);
}

INSTANTIATE_TEST_SUITE_P(BothPatients, XRay, ::testing::Values(1, 2));

}  // namespace
}  // namespace surgerytest
