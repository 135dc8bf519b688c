// Surgery 4's face treatment: the counted rubs of the brush and the towel,
// a release in the middle of either, the towel answering only once the mask
// has dried, the two turns of the healing clock, the syringe icon beside the
// tray point and the level ending by itself after the injection.
#include "automation/Dump.hpp"
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery4_fixture.hpp"

namespace surgerytest {
namespace {

TEST_F(Surgery4Test, TheBrushTakes125CountedMovesAndTheTowel123) {
    Surgery4* layer = face(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(hint()->from, kBrushAt);
    ASSERT_EQ(hint()->to, kMaskAt);
    rub(kBrushAt, kBrushProbe, kMaskAt, 124);
    EXPECT_FALSE(layer->done[0]);
    EXPECT_EQ(layer->faceMask->opacity(), 248);
    EXPECT_EQ(layer->dustLayer2->opacity(), 7);
    EXPECT_NEAR(layer->progressBar->percentage(), 99.2f, 0.01f);
    rub(kBrushAt, kBrushProbe, kMaskAt, 1, false);
    EXPECT_TRUE(layer->done[0]);
    EXPECT_EQ(layer->faceMask->opacity(), 250);
    EXPECT_EQ(layer->dustLayer2->opacity(), 0);
    up(kMaskAt);

    playUntil(2);  // the clock, then the towel into the water
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->progressBar->percentage(), 0);
    ASSERT_EQ(hint()->from, kTowelInBowl);
    rub(kTowelInBowl, {}, kMaskAt, 122);
    EXPECT_FALSE(layer->done[2]);
    EXPECT_EQ(layer->faceMask->opacity(), 6);
    rub(kTowelInBowl, {}, kMaskAt, 1, false);
    EXPECT_TRUE(layer->done[2]);
    // The mask started at 250, so the bar stops short of full.
    EXPECT_NEAR(layer->progressBar->percentage(), 98.4f, 0.01f);
    EXPECT_EQ(layer->rubSoundOn, 0);
}

struct Stroke {
    const char* name;
    int step;
    Vec2 from;   // the tool's icon, or where the towel lies in the bowl
    Vec2 probe;  // from the finger
    int opacityBy;
    int toFinish;  // counted moves from 10 to done
};

class Release : public Surgery4Test, public ::testing::WithParamInterface<Stroke> {};

TEST_P(Release, StopsTheRubSoundKeepsTheWorkAndTheToolGoesHome) {
    const Stroke& k = GetParam();
    Surgery4* layer = face(1, k.step);
    ASSERT_FALSE(HasFatalFailure());
    const int maskBefore = layer->faceMask->opacity();
    rub(k.from, k.probe, kMaskAt, 10);
    ASSERT_TRUE(layer->picked[k.step]);
    const unsigned rubId = playingId("Common_CreamRubSnd.mp3");
    ASSERT_NE(rubId, 0u);
    EXPECT_EQ(layer->rubSoundId, rubId);
    const Vec2 letGo = kMaskAt - k.probe;
    up(letGo);
    EXPECT_EQ(layer->rubSoundOn, 0);
    EXPECT_EQ(playingId("Common_CreamRubSnd.mp3"), 0u);
    EXPECT_EQ(lastStopped(), rubId);

    // The tool goes back to where it was taken from; what was done stays.
    engine::Sprite* held = k.step == 0 ? layer->brushTool : layer->towelTool;
    engine::Sprite* shown = k.step == 0 ? layer->brushIcon : layer->towel;
    EXPECT_FALSE(shown->isVisible());
    tick(0.49);
    EXPECT_TRUE(layer->toolHeld);  // not yet open
    tick(0.02);
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(held->position(), kOffScreen);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(step::Spot(shown).where(layer), k.from);
    EXPECT_EQ(layer->faceMask->opacity(), maskBefore + 10 * k.opacityBy);
    EXPECT_NEAR(layer->progressBar->percentage(), 8.0f, 0.01f);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, k.from);

    // Taken up again, the rub goes on from there.
    rub(k.from, k.probe, kMaskAt, k.toFinish - 1);
    EXPECT_FALSE(layer->done[k.step]);
    EXPECT_EQ(playingId("Common_CreamRubSnd.mp3"), layer->rubSoundId);
    rub(k.from, k.probe, kMaskAt, 1, false);
    EXPECT_TRUE(layer->done[k.step]);
}

INSTANTIATE_TEST_SUITE_P(Rubs, Release,
                         ::testing::Values(Stroke{"Brush", 0, kBrushAt, kBrushProbe, 2, 115},
                                           Stroke{"Towel", 2, kTowelInBowl, {}, -2, 113}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Surgery4Test, TheTowelAnswersOnlyOnceTheMaskHasDried) {
    Surgery4* layer = face(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    // The towel's place beside the bowl, once the bowl is in.
    const Vec2 towelAt{516, 35};
    tap(towelAt);
    EXPECT_FALSE(layer->done[1]);
    rub(kBrushAt, kBrushProbe, kMaskAt, 125);
    ASSERT_TRUE(layer->done[0]);
    up(kMaskAt);

    // Eight seconds locked: the brush home, a pause, the clock, the bowl up.
    tick(7.95);
    EXPECT_TRUE(layer->toolHeld);
    const Vec2 rising = step::Spot(layer->towel).where(layer);
    ASSERT_TRUE(step::Target::boxIn(layer->towel, layer).containsPoint(rising));
    tap(rising);
    EXPECT_FALSE(layer->done[1]);
    tick(0.06);
    ASSERT_FALSE(layer->toolHeld);
    EXPECT_EQ(layer->bowl->position(), kTowelInBowl);
    const nlohmann::json shown = automation::dumpHint(layer);
    EXPECT_EQ(shown["on"], "bowl");
    EXPECT_EQ(shown["at"], nlohmann::json::array({516, 35}));

    const int taps = played("Tap Button.mp3");
    tap(towelAt);
    EXPECT_TRUE(layer->done[1]);
    EXPECT_EQ(played("Tap Button.mp3"), taps + 1);
    EXPECT_EQ(hint(), nullptr);  // cleared from the bowl
    EXPECT_EQ(layer->towel->imageFile(), "ZEL_110620_S4BowlTowel1.png");
    tick(1.0);
    // In the water: the water's near half and the rim now draw over it.
    EXPECT_EQ(layer->towel->position(), (Vec2{164, 185}));
    EXPECT_EQ(layer->towel->imageFile(), "ZEL_110620_S4BowlTowel2.png");
    EXPECT_EQ(layer->bowlInnerFront->localZOrder(), 4);
    EXPECT_EQ(layer->bowlFront->localZOrder(), 5);
    EXPECT_EQ(layer->towel->localZOrder(), 1);
    EXPECT_TRUE(burstAt(kTowelInBowl));
    tick(1.0);
    EXPECT_EQ(layer->towel->position(), (Vec2{164, 110}));  // dipped
    tick(1.01);
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(layer->towel->position(), (Vec2{164, 185}));
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, kTowelInBowl);
    EXPECT_EQ(hint()->to, kMaskAt);
}

// The clock's tick replaces the rub's id in rubSoundId and is stopped by it,
// after the brushing and again after the injection.
class Clock : public Surgery4Test, public ::testing::WithParamInterface<int> {};

TEST_P(Clock, ItsTickIsStoppedByTheIdItPutInPlaceOfTheRubs) {
    const int step = GetParam();
    Surgery4* layer = face(2, step);
    ASSERT_FALSE(HasFatalFailure());
    playStep();
    ASSERT_TRUE(layer->done[step]);
    const unsigned before = layer->rubSoundId;
    if (step == 0) {
        EXPECT_EQ(lastStopped(), before);  // the brush's rub stopped as it finished
    }
    int frames = 0;
    while (playingId("ClockTickTock.mp3") == 0 && frames++ < 600) {
        h->step();
    }
    const unsigned tickId = playingId("ClockTickTock.mp3");
    ASSERT_NE(tickId, 0u);
    const float handFrom = layer->clockHand->rotation();
    EXPECT_NE(tickId, before);
    EXPECT_EQ(layer->rubSoundId, tickId);
    EXPECT_EQ(layer->rubSoundOn, 0);
    EXPECT_GT(layer->dimmer->opacity(), 0);
    tick(4.98);
    EXPECT_EQ(playingId("ClockTickTock.mp3"), tickId);
    tick(0.04);
    EXPECT_EQ(playingId("ClockTickTock.mp3"), 0u);
    EXPECT_EQ(lastStopped(), tickId);
    EXPECT_EQ(layer->clockHand->rotation(), handFrom + 360.0f);  // one whole turn each time
    tick(0.6);
    EXPECT_EQ(layer->clock->scaleX(), 0.0f);
    EXPECT_EQ(layer->dimmer->opacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothTurns, Clock, ::testing::Values(0, 8), [](const auto& param) {
    return param.param == 0 ? "AfterTheBrush" : "AfterTheInjection";
});

TEST_F(Surgery4Test, TheSyringeIconBesideTheTrayPointOpensThePopupFromItsHint) {
    Surgery4* layer = face(1, 4);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->syringeIcon->position(), (Vec2{300, 100}));
    ASSERT_NE(hint(), nullptr);
    ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
    EXPECT_EQ(hint()->at, kTrayPoint);
    // The bowl went down as the syringe came up.
    EXPECT_LT(layer->bowl->position().y, 0.0f);
    tap(hint()->at);
    EXPECT_TRUE(layer->done[4]);
    EXPECT_FALSE(layer->done[3]);  // there is no step 3
    tick(1.01);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, (Vec2{195, 295}));
    EXPECT_EQ(layer->nextStep()->number, 5);
}

TEST_F(Surgery4Test, AfterTheInjectionTheLevelEndsByItself) {
    Surgery4* layer = face(2, 8);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(layer->filledSyringeIcon->isVisible());
    EXPECT_EQ(hint()->to, (Vec2{465, 650}));
    playStep();
    ASSERT_TRUE(layer->done[8]);
    auto untouched = [&] {
        tap(kTrayPoint);
        tap(kMaskAt);
        EXPECT_TRUE(layer->toolHeld);
        EXPECT_EQ(hint(), nullptr);
    };
    tick(0.51);
    EXPECT_EQ(layer->syringeTool->position(), (Vec2{480, 575}));
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S4ZChar2Lip1.png");
    EXPECT_EQ(layer->eyeBrow->imageFile(), "ZEL_110620_S4ZChar2EyeBrow2.png");
    tick(2.0);  // the spots are up, the syringe back home
    EXPECT_EQ(layer->spots[0]->opacity(), 255);
    EXPECT_EQ(layer->spots[24]->opacity(), 255);
    EXPECT_EQ(layer->syringeTool->position(), kOffScreen);
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S4ZChar2Lip4.png");
    EXPECT_EQ(layer->eyeBrow->imageFile(), "ZEL_110620_S4ZChar2EyeBrow1.png");
    EXPECT_TRUE(layer->syringeIcon->isVisible());
    untouched();
    tick(1.1);  // the second clock: the spots and the last dirt fade
    EXPECT_LT(layer->spots[0]->opacity(), 255);
    EXPECT_LT(layer->dustLayer1->opacity(), 255);
    untouched();
    tick(5.95);
    EXPECT_EQ(layer->spots[12]->opacity(), 0);
    EXPECT_EQ(layer->dustLayer1->opacity(), 0);
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S4ZChar2Lip3.png");
    EXPECT_EQ(played("Level Complete particle.mp3"), 0);
    tick(1.0);
    EXPECT_EQ(played("Level Complete particle.mp3"), 1);
    tick(0.5);
    EXPECT_EQ(layer->nextButton->position(), (Vec2{700, 1070}));
    EXPECT_EQ(layer->nextButton->opacity(), 255);
    untouched();
    tap({700, 1070});
    EXPECT_EQ(LEVELNO, 5);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
}

}  // namespace
}  // namespace surgerytest
