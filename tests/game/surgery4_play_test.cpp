// Level 4 played from its first step to its Next button, for both patients,
// only by following the hint on screen: the towel is found through the hint
// drawn on its bowl like any other.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery4_fixture.hpp"

namespace surgerytest {
namespace {

class Surgery4Play : public Surgery4Test, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery4Play, FromTheExaminationToTheNextButton) {
    const int variant = GetParam();
    open(1, variant);
    playStage(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RSCENENO, 2);

    Surgery4* layer = s();
    ASSERT_NE(layer, nullptr);
    for (int guard = 0; guard < 12 && !layer->done[8]; ++guard) {
        ASSERT_TRUE(waitOpen()) << "stuck before step " << layer->nextStep()->number;
        playStep();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(layer->done[8]);
    EXPECT_FALSE(layer->done[3]);
    tick(11.0);
    EXPECT_EQ(played("Level Complete particle.mp3"), 1);
    EXPECT_EQ(layer->nextButton->opacity(), 255);
    tap(layer->nextButton->position());
    EXPECT_EQ(LEVELNO, 5);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
    EXPECT_EQ(host().count("fribase_event"), 2);  // one per stage
}

INSTANTIATE_TEST_SUITE_P(BothPatients, Surgery4Play, ::testing::Values(1, 2));

}  // namespace
}  // namespace surgerytest
