// Surgery 2's check-up: the stethoscope's line, the hand-held meter in its two
// parts, its reading, and the injection after which the tray stays empty
// until the close-up.
#include "tests/game/surgery2_fixture.hpp"

namespace surgerytest {
namespace {

using step::Target;

TEST_F(Surgery2Test, StethoscopeIsNeverDrawnAboveItsLineAndAFingerOnTheHintFindsTheChest) {
    open(1, 1);
    playUntil(1);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    ASSERT_EQ(hint()->to, (Vec2{439, 551}));
    down(kTrayPoint);
    move({120, 990});
    EXPECT_EQ(layer->stethoTool->position(), (Vec2{120, 525}));
    EXPECT_EQ(layer->tipProbe->position(), (Vec2{120, 1040}));  // the probe is not held back
    move({130, 475});
    EXPECT_EQ(layer->stethoTool->position(), (Vec2{130, 475}));
    up({130, 475});
    ASSERT_TRUE(waitOpen());

    // The hint ends above the chest: only the probe's own size reaches it.
    playStep();
    EXPECT_TRUE(layer->done[1]);
    tick(0.6);
    EXPECT_EQ(layer->stethoTool->position(), (Vec2{426, 525}));
}

TEST_F(Surgery2Test, MeterStaysOnTheArmAndOnlyItsButtonStartsTheReading) {
    open(1, 1);
    playUntil(2);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    playStep();
    ASSERT_TRUE(layer->done[2]);
    ASSERT_TRUE(waitOpen());
    const Vec2 rest{312, 427};
    EXPECT_EQ(layer->bpDevice->position(), rest);
    ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
    const Vec2 button = hint()->at;
    EXPECT_EQ(button, (Vec2{187, 402}));
    // The hint points at the meter's own start button as it lies there.
    EXPECT_TRUE(Target::boxIn(layer->bpDeviceBtnOff, layer).containsPoint(button));

    // A drag over the meter is no pick-up: on release nothing goes back.
    const int clicks = played("Tap Button.mp3");
    down({420, 430});
    move({300, 300});
    up({300, 300});
    tick(0.6);
    EXPECT_EQ(layer->bpDevice->position(), rest);
    EXPECT_EQ(layer->heldStep(), nullptr);
    EXPECT_FALSE(layer->done[3]);
    EXPECT_FALSE(layer->bpIcon->isVisible());
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(played("Tap Button.mp3"), clicks);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, button);

    tap(button);
    EXPECT_TRUE(layer->done[3]);
    tick(3.9);
    EXPECT_NE(layer->bpDeviceLow->string(), "79");
    tick(0.2);
    EXPECT_EQ(layer->bpDeviceLow->string(), "79");
    EXPECT_NE(layer->bpDeviceHigh->string(), "119");
    tick(2.0);
    EXPECT_EQ(layer->bpDeviceHigh->string(), "119");
    EXPECT_EQ(layer->bpDeviceLow->string(), "79");
    EXPECT_EQ(layer->bpDevice->position(), rest);  // it reads for 7 s, then goes home

    tick(1.6);
    EXPECT_EQ(layer->bpDevice->position(), kOffScreen);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(layer->syringeIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->at, kTrayPoint);
}

TEST_F(Surgery2Test, AfterTheInjectionTheTrayStaysEmptyUntilTheCloseUp) {
    open(1, 2);
    playUntil(8);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    playStep();  // the needle goes in as the probe meets the arm
    ASSERT_TRUE(layer->done[8]);
    tick(1.0);
    EXPECT_EQ(layer->syringeTool->position(), (Vec2{550, 197}));
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S2CharLip1.png");
    EXPECT_EQ(layer->eyeBrow->imageFile(), "ZEL_110620_S2CharEyeBrow2.png");

    // In place after 0.5 s, 1.5 s there, 0.5 s back, then 1.5 s with nothing to do.
    tick(2.8);
    ASSERT_EQ(RSCENENO, 1);
    EXPECT_EQ(layer->lip->imageFile(), "ZEL_110620_S2CharLip4.png");
    EXPECT_EQ(layer->eyeBrow->imageFile(), "ZEL_110620_S2CharEyeBrow1.png");
    EXPECT_EQ(layer->syringeTool->position(), kOffScreen);
    EXPECT_LT(layer->syringeIcon->position().y, 0);  // the empty syringe left downwards
    EXPECT_FALSE(layer->filledSyringeIcon->isVisible());
    for (const step::Step& row : layer->steps()) {
        if (row.tool != nullptr && row.tool->isVisible()) {
            EXPECT_NE(row.tool->position(), kTrayPoint) << "step " << row.number;
        }
    }
    EXPECT_TRUE(layer->toolHeld);
    EXPECT_EQ(hint(), nullptr);
    tick(0.25);
    EXPECT_EQ(RSCENENO, 2);
}

}  // namespace
}  // namespace surgerytest
