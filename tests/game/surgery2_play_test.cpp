// Level 2 played from its first step to its Next button only by following
// the hint on screen, with either value CHAR_NO may bring along from level 1:
// there is one patient, and the stages come in their order with their own
// backgrounds.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery2_fixture.hpp"

#include <algorithm>
#include <string>

namespace surgerytest {
namespace {

class Surgery2Play : public Surgery2Test, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery2Play, FromTheCheckUpToTheNextButton) {
    open(1, GetParam());
    const char* backgrounds[] = {"ZEL_110620_S21BG.png", "ZEL_110620_S22BG.png",
                                 "ZEL_110620_S23BG.png", "ZEL_110620_S22BG.png"};
    for (int stage = 1; stage <= 4; ++stage) {
        ASSERT_NE(s(), nullptr);
        EXPECT_EQ(s()->background->imageFile(), backgrounds[stage - 1]) << "stage " << stage;
        if (stage == 1) {
            EXPECT_EQ(s()->body->imageFile(), "ZEL_110620_S2CharFBody.png");
        }
        playStage(stage);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(RSCENENO, stage + 1);
    }

    // The healed patient, the celebration, then Next leads on to level 3.
    ASSERT_NE(s(), nullptr);
    EXPECT_EQ(s()->background->imageFile(), "ZEL_110620_S21BG.png");
    EXPECT_EQ(s()->body->imageFile(), "ZEL_110620_S2CharBody.png");
    EXPECT_EQ(s()->lip->imageFile(), "ZEL_110620_S2CharLip2.png");
    EXPECT_TRUE(s()->steps().empty());
    tick(1.0);
    const std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "Level Complete particle.mp3"), 1);
    EXPECT_EQ(s()->nextButton->position(), (Vec2{700, 1070}));
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 3);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
    // One analytics event per stage built.
    EXPECT_EQ(host().count("fribase_event"), 5);
}

INSTANTIATE_TEST_SUITE_P(EitherCharNo, Surgery2Play, ::testing::Values(1, 2));

}  // namespace
}  // namespace surgerytest
