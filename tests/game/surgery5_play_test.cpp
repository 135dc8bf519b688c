// Level 5 played from the chair to its Next button for each of the three
// patients, only by following the hint on screen: the patient's own
// blood-pressure check, the repair's twenty steps, the healing clock and the
// celebration 6 s after the clock starts.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery5_fixture.hpp"

#include <string>

namespace surgerytest {
namespace {

class Surgery5Play : public Surgery5Test, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery5Play, FromTheChairToTheNextButton) {
    const int variant = GetParam();
    const std::string v = std::to_string(variant);
    Surgery5* layer = open(1, variant);
    EXPECT_EQ(layer->body->imageFile(), "ZEL_110620_S5C" + v + "Body.png");
    EXPECT_EQ(layer->hair != nullptr, variant == 3);

    // Both blood-pressure sets are built; only the patient's own ever shows.
    bool meterSeen = false;
    bool popupSeen = false;
    for (int guard = 0; guard < 40 && RSCENENO == 1; ++guard) {
        ASSERT_TRUE(waitOpen(30, 1));
        if (RSCENENO != 1) {
            break;
        }
        playStep();
        ASSERT_FALSE(HasFatalFailure());
        for (int f = 0; f < 300 && s() == layer && layer->toolHeld; ++f) {
            meterSeen = meterSeen || layer->bpDevice->position() != kOffScreen;
            popupSeen = popupSeen || layer->bpPopup->scaleX() > 0;
            h->step();
        }
    }
    ASSERT_EQ(RSCENENO, 2);
    EXPECT_EQ(popupSeen, variant == 3);
    EXPECT_EQ(meterSeen, variant != 3);

    tick(1.5);  // past the fade into the close-up
    layer = s();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->body->imageFile(), "ZEL_110620_S5ZC" + v + "Body.png");
    EXPECT_EQ(layer->skinFlap->imageFile(), "ZEL_110620_S5ZC" + v + "SkinCutAn1.png");
    playToTheLastStep();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(layer->toolHeld);  // no step is left to open input for

    // The clock pops up 1 s after the laser is home; the celebration follows
    // 6 s after that, with its Next button 0.5 s later.
    double clockAt = 0;
    for (double t = 0; t < 5 && layer->clock->scaleX() == 0; t += engine::kFixedStep) {
        h->step();
        clockAt = t;
    }
    ASSERT_GT(layer->clock->scaleX(), 0.0f);
    EXPECT_NEAR(clockAt, 1.5, 0.1);  // the laser's 0.5 s home, then 1 s
    tick(3);
    EXPECT_LT(layer->injury->opacity(), 255);  // the injury fades under the clock
    tick(2.95);
    EXPECT_EQ(layer->injury->opacity(), 0);
    EXPECT_EQ(played("Level Complete particle.mp3"), 0);
    tick(1);  // the flow starts at +6 s, its celebration 1 s later
    EXPECT_EQ(played("Level Complete particle.mp3"), 0);
    tick(0.1);
    EXPECT_EQ(played("Level Complete particle.mp3"), 1);
    EXPECT_EQ(layer->clock->scaleX(), 0.0f);
    tick(0.5);
    EXPECT_EQ(layer->nextButton->position(), (Vec2{700, 1070}));
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 6);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllThreePatients, Surgery5Play, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace surgerytest
