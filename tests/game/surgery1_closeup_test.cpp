// Surgery 1's eye operation and result: stitch taps, the laser's rubbing,
// the tweezers' tap, stage changes, the mirrored second eye and the
// level-complete flow.
#include "screens/LoadingScreen.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <engine/particle_system.hpp>

namespace surgerytest {
namespace {

using engine::Director;

// Each tap sews one stitch and closes input until the next hint shows. The test first taps too
// early, then sews the remaining stitches one by one, checking that step 5 is done only with the
// ninth.
TEST_F(SurgeryTest, StitchTapsWaitForThePreviousTapsHint) {
    open(2, 1);
    playUntil(5);
    ASSERT_FALSE(HasFatalFailure());
    Surgery1* layer = s();
    ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
    const int clicks = played("Tap Button.mp3");
    tap(hint()->at);
    EXPECT_EQ(played("Tap Button.mp3"), clicks);  // the stitch sound instead
    EXPECT_EQ(played("Common_StichesSnd.mp3"), 1);
    tick(0.6);
    EXPECT_EQ(layer->upperStitches[0]->scaleY(), 1.0f);
    // A tap that got through would grow the second stitch during the next 0.6 s, as the first one
    // did. So a scale of 0 and an index still at 2 together show that it was dropped.
    tap(layer->needleTool->position() - Vec2{0, 100});  // 0.6 s after the tap: still closed
    tick(0.6);
    EXPECT_EQ(layer->upperStitches[1]->scaleY(), 0.0f);
    EXPECT_EQ(layer->stitchIndex, 2);

    // stitchIndex counts from 1 and names the stitch the next tap sews, which is upperStitches[c -
    // 1]. With c = 2 the second stitch is due, and c = 9 is the last.
    for (int c = 2; c <= 9; ++c) {
        ASSERT_TRUE(waitOpen());
        ASSERT_EQ(layer->stitchIndex, c);
        playStep();
        if (c < 9) {
            EXPECT_FALSE(layer->done[5]);
        }
    }
    tick(1.1);  // the last stitch, then the needle back to the tray
    EXPECT_TRUE(layer->done[5]);
    // The count must be back at 1 because the laser step uses the same field to count healed cuts.
    EXPECT_EQ(layer->stitchIndex, 1);
    for (engine::Sprite* stitch : layer->upperStitches) {
        EXPECT_EQ(stitch->scaleY(), 1.0f);
    }
    EXPECT_EQ(layer->needleTool->position(), kOffScreen);
    EXPECT_TRUE(layer->needleIcon->isVisible());
}

// Shared set-up for the laser tests. The laser heals by repeated moves over a cut, so progress
// here is measured in moves and not in seconds.
class Laser : public SurgeryTest {
public:
    // Picks the laser up and makes `moves` moves with the probe at `probe`.
    void rub(Vec2 probe, int moves, bool pickUp = true) {
        // The probe sits 275 above the finger, so the finger goes that far below the point to be
        // rubbed.
        const Vec2 finger = probe - Vec2{0, 275};
        // Pass false to go on with a laser already in hand. A pick-up needs open input, so after a
        // release the caller must first let the laser return.
        if (pickUp) {
            down(kTrayPoint);
        }
        for (int i = 0; i < moves; ++i) {
            h->step();
            // The finger swings 2 to either side of the target, so each move ends at a new point
            // while the probe stays over the cut.
            move(finger + Vec2{(i % 2) ? 2.0f : -2.0f, 0});
        }
    }
    Surgery1* atLaser() {
        open(2, 2);
        playUntil(8);
        return s();
    }
};

// Each move over a cut takes 5 off its opacity and adds 1 to the bar. Ten moves give 255 - 50 =
// 205 and 10 percent; fifty finish the cut at 50 percent, and the second cut brings the other
// half.
TEST_F(Laser, FadesEachCutWithItsStitchesAndTheHintFollowsTheOtherCut) {
    Surgery1* layer = atLaser();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(hint()->to, layer->cutTop->position());
    rub(layer->cutTop->position(), 10);
    EXPECT_EQ(layer->cutTop->opacity(), 205);
    EXPECT_EQ(layer->upperStitches[4]->opacity(), 205);
    EXPECT_EQ(layer->cutBottom->opacity(), 255);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 10);
    EXPECT_EQ(layer->rubSoundOn, 1);
    // Kept from before the release, so that the stop in the log can be matched to this very sound.
    const unsigned rubId = layer->rubSoundId;

    // Let go: the sound stops at once, the progress stays.
    up(layer->laserTool->position());
    EXPECT_EQ(layer->rubSoundOn, 0);
    // The log is read straight after the release, before any tick, so its last entry belongs to
    // letting go.
    const auto& log = h->audio().log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().op, "stop");
    EXPECT_EQ(log.back().id, rubId);
    tick(0.6);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 10);
    EXPECT_EQ(hint()->to, layer->cutTop->position());

    rub(layer->cutTop->position(), 40);  // 5 after 50 moves in all
    EXPECT_FALSE(layer->cutTop->isVisible());
    EXPECT_FALSE(layer->upperStitches[0]->isVisible());
    // One cut is healed, so the count has gone from 1 to 2, while the step stays open for the
    // other cut.
    EXPECT_EQ(layer->stitchIndex, 2);
    EXPECT_FALSE(layer->done[8]);
    rub(layer->cutTop->position(), 5, false);  // a healed cut counts no more
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 50);
    up(kTrayPoint);
    tick(0.6);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->cutBottom->position());

    rub(layer->cutBottom->position(), 50);
    EXPECT_TRUE(layer->done[8]);
    EXPECT_FALSE(layer->cutBottom->isVisible());
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 100);
    EXPECT_EQ(layer->eyeBall->imageFile(), "ZEL_110620_S1ZChar2Eye2.png");
    EXPECT_EQ(layer->rubSoundOn, 0);
    up(kTrayPoint);
    tick(2.1);  // the laser goes home, then the tweezers come up
    EXPECT_EQ(layer->pluckerIcon->position(), kTrayPoint);
    // The healed cut is hidden but keeps its position, so it can still serve as the expected end
    // of the hint.
    EXPECT_EQ(hint()->to, layer->cutTop->position());  // the tweezers' hint
}

// At this point the probe touches both cuts. Three moves take 15 off each, 255 to 240, and the bar
// gains 1 per cut and move, 3 * 2 = 6. The rubbing sound starts once and not with every move.
TEST_F(Laser, WhereBothCutsMeetOneMoveFadesBoth) {
    Surgery1* layer = atLaser();
    ASSERT_FALSE(HasFatalFailure());
    rub({372, 589}, 3);
    EXPECT_EQ(layer->cutTop->opacity(), 240);
    EXPECT_EQ(layer->cutBottom->opacity(), 240);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 6);
    EXPECT_EQ(played("Common_CreamRubSnd.mp3"), 1);
}

// The tweezers are already in reach of a finger during step 10, so the same tap is tried before
// and after the new eyeball goes in. Only the second may finish step 11.
TEST_F(SurgeryTest, TweezersTapWaitsForTheNewEyeball) {
    open(2, 1);
    playUntil(10);
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 tweezers{340, 965};
    ASSERT_TRUE(s()->pluckerTool->boundingBox().containsPoint(tweezers));
    EXPECT_TRUE(s()->pluckedEye->isVisible());  // the old eye hangs in the tweezers
    tap(tweezers);
    EXPECT_FALSE(s()->done[11]);
    playStep();  // the new eyeball goes in
    ASSERT_TRUE(waitOpen());
    ASSERT_EQ(hint()->at, tweezers);
    // Counted just before the tap, so plucks heard in earlier steps do not matter.
    const int plucks = played("Common_PluckerSnd.mp3");
    tap(tweezers);
    EXPECT_TRUE(s()->done[11]);
    EXPECT_EQ(played("Common_PluckerSnd.mp3"), plucks + 1);
    EXPECT_EQ(s()->eyeBall->imageFile(), "ZEL_110620_S1ZChar1Eye5.png");
    tick(1.05);
    EXPECT_EQ(RSCENENO, 3);
}

TEST_F(SurgeryTest, AStageChangeStartsFromNothing) {
    open(1, 1);
    playUntil(10);
    playStep();  // the magnifier: the close-up follows 0.5 s later
    ASSERT_FALSE(HasFatalFailure());
    tick(0.55);
    ASSERT_EQ(RSCENENO, 2);
    // Fetched only after the change, so the checks read the layer that runs in stage 2.
    Surgery1* layer = s();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->toolHeld);
    EXPECT_EQ(layer->stitchIndex, 1);
    for (int k = 0; k < 30; ++k) {
        EXPECT_FALSE(layer->done[k] || layer->picked[k]) << k;
    }
    EXPECT_EQ(layer->background->imageFile(), "ZEL_110620_S1ZBG.png");
    // About 0.05 s of the new stage has passed by now. Input is still closed at roughly 1.45 s and
    // open at roughly 1.6 s, together with the first hint.
    tick(1.4);
    EXPECT_TRUE(layer->toolHeld);
    EXPECT_EQ(hint(), nullptr);
    tick(0.15);
    EXPECT_FALSE(layer->toolHeld);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->cutTop->position());
}

// The second patient's eye is mirrored in two ways: most sprites are flipped, while the top cut
// has a negative x scale. The stitches are not flipped but have positions and angles of their own.
TEST_F(SurgeryTest, SecondEyeIsMirroredWithItsOwnPoints) {
    open(3, 2);
    Surgery1* layer = s();
    EXPECT_TRUE(layer->zoomGlass->isFlippedX());
    EXPECT_TRUE(layer->swelling->isFlippedX());
    EXPECT_TRUE(layer->eyeBall->isFlippedX());
    EXPECT_EQ(layer->cutTop->scaleX(), -1.0f);
    EXPECT_EQ(layer->cutBottom->position(), (Vec2{419, 518}));
    EXPECT_EQ(layer->upperStitches[0]->position(), (Vec2{536, 677}));
    EXPECT_EQ(layer->lowerStitches[8]->position(), (Vec2{537, 514}));
    EXPECT_FALSE(layer->upperStitches[0]->isFlippedX());
    EXPECT_EQ(layer->upperStitches[6]->rotation(), -30.0f);
    EXPECT_EQ(layer->upperStitches[6]->name(), "upperStitches[6]");
}

// The celebration starts about 1 s into the stage and the Next button is in place by about 1.55 s.
// Next answers although toolHeld stays true, so it does not depend on the gate for surgery steps.
TEST_F(SurgeryTest, ResultCelebratesThenNextOpensTheLoadingScreen) {
    open(4, 1);
    const Vec2 next{700, 1070};
    tick(0.95);
    EXPECT_EQ(played("Level Complete particle.mp3"), 0);
    tick(0.1);
    EXPECT_EQ(played("Level Complete particle.mp3"), 1);
    int bursts = 0;
    for (engine::Node* child : s()->children()) {
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) {
            ++bursts;
            EXPECT_EQ(p->position(), (Vec2{512, 384}));
            EXPECT_EQ(p->localZOrder(), 500);
        }
    }
    EXPECT_EQ(bursts, 3);
    tap(next);  // the button is not there yet
    EXPECT_EQ(LEVELNO, 1);
    tick(0.5);
    EXPECT_EQ(s()->nextButton->position(), next);
    EXPECT_TRUE(s()->toolHeld);  // no steps in the result
    tap(next);
    EXPECT_EQ(LEVELNO, 2);
    // Without the lock, this press would raise LEVELNO again and skip a level.
    tap(next);  // 254 now: a second press does nothing
    EXPECT_EQ(LEVELNO, 2);
    tick(1.1);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(h->runningLayer()), nullptr);
}

}  // namespace
}  // namespace surgerytest
