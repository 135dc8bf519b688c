// Level 3 played from the examination to its Next button, for both patients,
// only by following the hint on screen; and the healed patient of stage 3.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery3_fixture.hpp"

#include <string>

namespace surgerytest {
namespace {

class Surgery3Play : public Surgery3Test, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery3Play, FromTheExaminationToTheNextButton) {
    const int variant = GetParam();
    open(1, variant);
    playStage(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RSCENENO, 2);
    Surgery3* layer = s();
    ASSERT_NE(layer, nullptr);
    const std::string v = std::to_string(variant);
    EXPECT_EQ(layer->magnifiedEye->imageFile(), "ZEL_110620_S3C" + v + "MGlassEye.png");
    EXPECT_EQ(layer->injury->imageFile(), "ZEL_110620_S3C" + v + "EyeInjury.png");
    EXPECT_EQ(layer->background->imageFile(), "ZEL_110620_S1ZBG.png");
    playStage(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RSCENENO, 3);

    layer = s();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->injury, nullptr);  // healed
    tick(1.6);
    EXPECT_EQ(played("Level Complete particle.mp3"), 1);
    EXPECT_TRUE(layer->toolHeld);  // no steps in the result
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 4);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
    // One analytics event per stage built.
    EXPECT_EQ(host().count("fribase_event"), 3);
}

INSTANTIATE_TEST_SUITE_P(BothPatients, Surgery3Play, ::testing::Values(1, 2));

// The healed patients blink with Surgery 1's closed lids, the second's
// standing a little higher over her eyes.
struct Healed {
    int variant;
    const char* body;
    const char* lip;
    Vec2 lid;
};

class HealedPatients : public Surgery3Test, public ::testing::WithParamInterface<Healed> {};

TEST_P(HealedPatients, BlinkWithTheirLidsAndLashesTakingTurns) {
    const Healed& c = GetParam();
    Surgery3* layer = open(3, c.variant);
    EXPECT_EQ(layer->body->imageFile(), c.body);
    EXPECT_EQ(layer->lip->imageFile(), c.lip);
    EXPECT_EQ(layer->eyeBlink->imageFile(), "ZEL_110620_S1Char1EyeEB.png");
    EXPECT_EQ(layer->eyeBlink->position(), c.lid);
    for (double t : {0.1, 0.8, 1.1, 1.8}) {
        tick(t - (t == 0.1 ? 0 : (t == 0.8 ? 0.1 : (t == 1.1 ? 0.8 : 1.1))));
        const bool open = t == 0.1 || t == 1.1;
        EXPECT_EQ(layer->eyeBlink->isVisible(), !open) << t;
        EXPECT_EQ(layer->eyeLash->isVisible(), open) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surgery3, HealedPatients,
    ::testing::Values(
        Healed{1, "ZEL_110620_S1Char1Body.png", "ZEL_110620_S1Char1Lip3.png", {370, 765}},
        Healed{2, "ZEL_110620_S3Char1Body.png", "ZEL_110620_S3Char1Lip3.png", {375, 750}}));

}  // namespace
}  // namespace surgerytest
