// Level 1 played from its first step to its Next button, for both patients,
// only by following the hint on screen.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <algorithm>

namespace surgerytest {
namespace {

class Surgery1Play : public SurgeryTest, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery1Play, FromTheCheckUpToTheNextButton) {
    const int variant = GetParam();
    open(1, variant);
    EXPECT_EQ(s()->body->imageFile(), "ZEL_110620_S1Char" + std::to_string(variant) + "Body.png");
    playStage(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RSCENENO, 2);

    for (int stage : {2, 3}) {
        ASSERT_NE(s(), nullptr);
        EXPECT_EQ(s()->eyeBall->imageFile(),
                  "ZEL_110620_S1ZChar" + std::to_string(variant) + "Eye1.png");
        playStage(stage);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(RSCENENO, stage + 1);
    }

    // The result: the celebration, then Next leads on to level 2.
    ASSERT_NE(s(), nullptr);
    tick(1.0);
    // The cheer comes just before the celebration's own sound.
    const std::vector<std::string> effects = effectsPlayed();
    const auto party = std::find(effects.begin(), effects.end(), "Level Complete particle.mp3");
    ASSERT_NE(party, effects.end());
    ASSERT_NE(party, effects.begin());
    EXPECT_TRUE(party[-1] == "vac_snd_8.mp3" || party[-1] == "vac_snd_9.mp3") << party[-1];
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "Level Complete particle.mp3"), 1);
    EXPECT_EQ(s()->nextButton->position(), (Vec2{700, 1070}));
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 2);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
    // One analytics event per stage built.
    EXPECT_EQ(host().count("fribase_event"), 4);
}

INSTANTIATE_TEST_SUITE_P(BothPatients, Surgery1Play, ::testing::Values(1, 2));

}  // namespace
}  // namespace surgerytest
