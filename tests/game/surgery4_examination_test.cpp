// Surgery 4's examination, played from its hints for both patients: the
// blood-pressure checks go the other way round from Surgery 3's, the
// thermometer rests at one point for both, the lips come from either
// surgery's patient, and the magnifier has its own target and burst.
#include "tests/game/surgery4_fixture.hpp"

namespace surgerytest {
namespace {

struct Patient {
    int variant;
    const char* bpIcon;
    const char* lipWhile;  // with the thermometer in
    const char* lipAfter;
    bool cuff;  // the cuff pop-up with its pump; else the hand-held meter
};

class Examination : public Surgery4Test, public ::testing::WithParamInterface<Patient> {};

TEST_P(Examination, PlaysThroughWithThePatientsOwnChecks) {
    const Patient& p = GetParam();
    Surgery4* layer = open(1, p.variant);
    EXPECT_EQ(layer->bpIcon->imageFile(), p.bpIcon);
    EXPECT_EQ(layer->lip->imageFile(), p.lipAfter);
    bool thermometerSeen = false;
    bool meterSeen = false;
    bool popupSeen = false;
    for (int guard = 0; guard < 12 && RSCENENO == 1; ++guard) {
        ASSERT_TRUE(waitOpen(30, 1));
        if (RSCENENO != 1) {
            break;
        }
        if (layer->nextStep()->number == 5) {
            // Both checks done: the magnifier to its own point on the face.
            ASSERT_NE(hint(), nullptr);
            EXPECT_EQ(hint()->from, kTrayPoint);
            EXPECT_EQ(hint()->to, (Vec2{375, 700}));
        }
        playStep();
        ASSERT_FALSE(HasFatalFailure());
        for (int f = 0; f < 900 && s() == layer && layer->toolHeld; ++f) {
            if (!thermometerSeen && layer->lip->imageFile() == p.lipWhile) {
                // The lip closes round it as it comes to rest.
                thermometerSeen = true;
                EXPECT_EQ(layer->thermoTool->position(), (Vec2{255, 535}));
            }
            meterSeen = meterSeen || layer->bpDevice->position() != kOffScreen;
            popupSeen = popupSeen || layer->bpPopup->scaleX() > 0;
            if (layer->done[5]) {
                // The glass's burst goes off above the head, not where it settles.
                EXPECT_TRUE(burstAt({375, 925}));
                tick(0.5);
                EXPECT_EQ(layer->glassTool->position(), (Vec2{310, 680}));
                break;
            }
            h->step();
        }
    }
    EXPECT_TRUE(thermometerSeen);
    EXPECT_EQ(popupSeen, p.cuff);
    EXPECT_EQ(meterSeen, !p.cuff);
    EXPECT_EQ(RSCENENO, 2);
    tick(1.1);
    ASSERT_NE(s(), nullptr);
    EXPECT_EQ(s()->background->imageFile(),
              "ZEL_110620_S4C" + std::to_string(p.variant) + "BG.png");
}

INSTANTIATE_TEST_SUITE_P(
    BothPatients, Examination,
    ::testing::Values(Patient{1, "ZEL_110620_S2BPChkP.png", "ZEL_110620_S4Char1Lip3.png",
                              "ZEL_110620_S4Char1Lip4.png", false},
                      Patient{2, "ZEL_110620_S1BPChkP.png", "ZEL_110620_S1Char2Lip3.png",
                              "ZEL_110620_S1Char2Lip4.png", true}),
    [](const auto& param) { return "Patient" + std::to_string(param.param.variant); });

}  // namespace
}  // namespace surgerytest
