// Level 6 played from its first step to its Next button only by following
// the hint on screen, for every CHAR_NO it can be reached with; after this
// last level Next leads through the loading screen to the level screen.
#include "automation/Dump.hpp"
#include "tests/game/surgery6_fixture.hpp"

#include <algorithm>
#include <string>

namespace surgerytest {
namespace {

class Surgery6Play : public Surgery6Test, public ::testing::WithParamInterface<int> {};

TEST_P(Surgery6Play, FromTheCheckUpToTheLevelScreen) {
    const int charNo = GetParam();
    open(1, charNo);
    const char* backgrounds[] = {"ZEL_110620_S1BG.png", "ZEL_110620_S1ZBG.png",
                                 "ZEL_110620_S6BoneBack.png", "ZEL_110620_S1ZBG.png"};
    for (int stage = 1; stage <= 4; ++stage) {
        ASSERT_NE(s(), nullptr);
        EXPECT_EQ(s()->background->imageFile(), backgrounds[stage - 1]) << "stage " << stage;
        playStage(stage);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(RSCENENO, stage + 1);
    }

    // The healed patient, smiling, without the injury; only the buttons answer.
    Surgery6* result = s();
    ASSERT_NE(result, nullptr);
    const std::string patient = charNo == 1 ? "ZEL_110620_S5C1" : "ZEL_110620_S1Char1";
    EXPECT_EQ(result->body->imageFile(), patient + "Body.png");
    EXPECT_EQ(result->lip->imageFile(), patient + "Lip3.png");
    EXPECT_EQ(result->injury, nullptr);
    EXPECT_EQ(result->hair != nullptr, charNo != 1);
    EXPECT_TRUE(result->steps().empty());
    tick(1.0);
    const std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "Level Complete particle.mp3"), 1);
    EXPECT_TRUE(result->toolHeld);
    EXPECT_EQ(result->nextButton->position(), (Vec2{700, 1070}));
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 7);
    // One analytics event per stage built.
    EXPECT_EQ(host().count("fribase_event"), 5);

    // The loading screen asks for the advert, then opens the level screen.
    tick(1.1);
    EXPECT_EQ(automation::layerClass(h->runningLayer()), "LoadingScreen");
    tick(3.1);
    EXPECT_EQ(host().count("interstitialAd"), 1);
    tick(3.0);
    EXPECT_EQ(automation::layerClass(h->runningLayer()), "LevelScreen");
    EXPECT_EQ(CHAR_NO, charNo);
}

INSTANTIATE_TEST_SUITE_P(EveryCharNo, Surgery6Play, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace surgerytest
