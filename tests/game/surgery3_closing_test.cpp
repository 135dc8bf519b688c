// Surgery 3's close-up, the rubs and the stitches: the cotton over the
// iodine, five stitch taps per site with input closed between them, and the
// laser over both closed wounds in either order.
#include "tests/game/surgery3_fixture.hpp"

#include <functional>
#include <ostream>

namespace surgerytest {
namespace {

// One row of five stitches, named by its step: 16 sews stitches1, and the other value used here,
// 18, sews stitches2.
struct StitchRow {
    int step;
    double lastReopens;  // after the fifth tap: the needle goes home, then the next tool
};

void PrintTo(const StitchRow& c, std::ostream* os) {
    *os << "step " << c.step;
}

class StitchTaps : public Surgery3Test, public ::testing::WithParamInterface<StitchRow> {};

// The ticks add up from each tap: at 0.5 s the stitch is drawn and a tap is ignored, at 0.95 s
// input is still closed, and at 1.05 s it is open with the needle on the next stitch. That
// brackets the one second without depending on the exact frame.
TEST_P(StitchTaps, OpenOneSecondAfterEachTapAndIgnoreTapsBetween) {
    const StitchRow& c = GetParam();
    Surgery3* layer = open(2, 2);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    Sprite* const* row = c.step == 16 ? layer->stitches1 : layer->stitches2;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_EQ(layer->stitchIndex, n);
        ASSERT_NE(hint(), nullptr);
        ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
        // The hint's point is inside the needle, off its edges, so a tap there
        // counts however the touch is rounded on its way into the layer.
        const Rect needle = layer->needleTool->boundingBox();
        const Vec2 at = hint()->at;
        EXPECT_TRUE(at.x > needle.minX() && at.x < needle.maxX() && at.y > needle.minY() &&
                    at.y < needle.maxY())
            << "stitch " << n << " hint at " << at.x << "," << at.y;
        // Counted afresh for each stitch, so the checks hold whatever was played on the way here.
        const int stitchSounds = played("Common_StichesSnd.mp3");
        tap(at);
        ASSERT_EQ(played("Common_StichesSnd.mp3"), stitchSounds + 1) << "stitch " << n;
        tick(0.5);
        EXPECT_EQ(row[n - 1]->scaleY(), 1.0f);
        EXPECT_EQ(layer->needleTool->position(), (row[n - 1]->position() + Vec2{23, 40}));
        tap(layer->needleTool->position() - Vec2{0, 100});  // between taps: ignored
        EXPECT_EQ(played("Common_StichesSnd.mp3"), stitchSounds + 1);
        // After the fifth tap there is no row[5] to look at and the wait is longer, so that case
        // is checked after the loop.
        if (n < 5) {
            tick(0.45);
            EXPECT_TRUE(layer->toolHeld) << "stitch " << n;
            tick(0.1);
            EXPECT_FALSE(layer->toolHeld) << "stitch " << n;
            EXPECT_EQ(layer->needleTool->position(), row[n]->position());
            EXPECT_EQ(row[n]->scaleY(), 0.0f);
        }
    }
    // The loop has already spent 0.5 s since the fifth tap, and 0.05 s is left as a margin. For
    // step 16 that is 1.5 - 0.5 - 0.05 = 0.95, so the checks run at 1.45 s with input closed, and
    // the next tick reaches 1.55 s with it open.
    tick(c.lastReopens - 0.5 - 0.05);
    EXPECT_TRUE(layer->toolHeld);
    EXPECT_TRUE(layer->done[c.step]);
    EXPECT_EQ(layer->stitchIndex, 1);
    EXPECT_EQ(layer->needleTool->position(), kOffScreen);
    tick(0.1);
    EXPECT_FALSE(layer->toolHeld);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, kTrayPoint);
    EXPECT_EQ(hint()->to,
              c.step == 16 ? layer->stitches2[0]->position() : layer->scarClosed1->position());
}

INSTANTIATE_TEST_SUITE_P(Surgery3, StitchTaps,
                         ::testing::Values(StitchRow{16, 1.5}, StitchRow{18, 2.5}));

// Shared by the cotton and laser tests. The rub is aimed by the tool's probe and not by the
// finger, since the two can be apart.
class Surgery3Rub : public Surgery3Test {
public:
    // Picks the tool up from the tray (when asked) and makes `moves` moves
    // with the probe on `probe`.
    void rub(Vec2 probe, Vec2 probeAt, int moves, bool pickUp = true) {
        // Works back from where the probe should be to where the finger must go. With the laser's
        // offset of (0, 275), a wound at y = 600 needs the finger at y = 325; the cotton's offset
        // is zero, so there both points are the same.
        const Vec2 finger = probe - probeAt;
        // Pass false to go on with a tool that is already held. After an up() the tool has to be
        // picked up again.
        if (pickUp) {
            down(kTrayPoint);
        }
        for (int i = 0; i < moves; ++i) {
            h->step();
            move(finger + Vec2{(i % 2) ? 2.0f : -2.0f, 0});
        }
    }
    static constexpr Vec2 kLaserProbe{0, 275};
};

class LaserOrder : public Surgery3Rub, public ::testing::WithParamInterface<int> {};

// Each counted move takes 5 off the wound and its stitches, 2 off the injury, and adds 1 to the
// bar. After 49 moves the wound is at 255 - 245 = 10 and still visible; the 50th hides it and
// leaves the step half done. The parameter is 1 for the upper wound first, 2 for the lower.
TEST_P(LaserOrder, HealsEachWoundInFiftyMovesAndFillsTheBarInAHundred) {
    Surgery3* layer = open(2, 1);
    playUntil(19);
    ASSERT_FALSE(HasFatalFailure());
    const bool upperFirst = GetParam() == 1;
    Sprite* first = upperFirst ? layer->scarClosed1 : layer->scarClosed2;
    Sprite* second = upperFirst ? layer->scarClosed2 : layer->scarClosed1;
    Sprite* const* firstStitches = upperFirst ? layer->stitches1 : layer->stitches2;
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 0);

    rub(first->position(), kLaserProbe, 49);
    EXPECT_EQ(first->opacity(), 10);
    EXPECT_EQ(firstStitches[3]->opacity(), 10);
    EXPECT_EQ(second->opacity(), 255);
    EXPECT_EQ(layer->injury->opacity(), 255 - 2 * 49);
    EXPECT_TRUE(first->isVisible());
    rub(first->position(), kLaserProbe, 1, false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(firstStitches[0]->isVisible());
    EXPECT_EQ(layer->stitchIndex, 2);
    EXPECT_FALSE(layer->done[19]);
    // These four moves land on a wound that is already hidden. If they counted, the bar would read
    // 54 and the second wound would no longer need its full 50 moves.
    rub(first->position(), kLaserProbe, 4, false);  // a healed wound counts no more
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 50);
    up(first->position() - kLaserProbe);
    tick(0.6);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, second->position());

    rub(second->position(), kLaserProbe, 50);
    EXPECT_TRUE(layer->done[19]);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 100);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(layer->injury->isVisible());
    EXPECT_EQ(layer->rubSoundOn, 0);
    up(second->position() - kLaserProbe);
    tick(1.45);  // home in 0.5 s, the close-up stays 1 s more
    EXPECT_EQ(RSCENENO, 2);
    tick(0.1);
    EXPECT_EQ(RSCENENO, 3);
}

INSTANTIATE_TEST_SUITE_P(Surgery3, LaserOrder, ::testing::Values(1, 2));

// With both wounds under the probe, one move does the work of two: after three moves each wound is
// at 255 - 15 = 240, the injury has lost 4 a move instead of 2, and the bar shows 6 instead of 3.
TEST_F(Surgery3Rub, AMoveMeetingBothWoundsCountsForBoth) {
    Surgery3* layer = open(2, 2);
    playUntil(19);
    ASSERT_FALSE(HasFatalFailure());
    const Rect upper = layer->scarClosed1->boundingBox();
    const Rect lower = layer->scarClosed2->boundingBox();
    const float gap = upper.minY() - lower.maxY();
    // A precondition of the layout, not the behaviour under test. The probe is put halfway across
    // the gap, so it is less than 20 from either wound; if the wounds stood further apart the
    // counts below would mean nothing.
    ASSERT_LT(gap, 40.0f) << "the probe cannot meet both wounds";
    rub({layer->scarClosed1->position().x, lower.maxY() + gap / 2}, kLaserProbe, 3);
    EXPECT_EQ(layer->scarClosed1->opacity(), 240);
    EXPECT_EQ(layer->scarClosed2->opacity(), 240);
    EXPECT_EQ(layer->injury->opacity(), 255 - 4 * 3);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 6);
}

// Let go in the middle of a rub: the loop stops at once, what was rubbed
// stays, and the next pick-up goes on from there.
struct Release {
    const char* name;
    int step;
    Vec2 probeAt;
    // Looked up through a function because the parameters are built before any layer exists. The
    // sprite can be fetched only once the test has opened the stage.
    std::function<Sprite*(Surgery3&)> target;
    // The sprite that is hidden while the tool is in use and must be back in sight once the tool
    // has gone home.
    std::function<Sprite*(Surgery3&)> shownAgain;
    int moves;  // still to make after the first 20
    float progressPerMove;
};

void PrintTo(const Release& c, std::ostream* os) {
    *os << c.name;
}

class RubReleases : public Surgery3Rub, public ::testing::WithParamInterface<Release> {};

TEST_P(RubReleases, StopTheSoundAndKeepTheProgress) {
    const Release& c = GetParam();
    Surgery3* layer = open(2, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    Sprite* target = c.target(*layer);
    // Reaching the step may already have played this sound, so the test compares against a
    // baseline: one more after the first pick-up, two more after the second.
    const int loops = played("Common_CreamRubSnd.mp3");
    rub(target->position(), c.probeAt, 20);
    const int opacity = target->opacity();
    EXPECT_LT(opacity, 255);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 20 * c.progressPerMove);
    EXPECT_EQ(layer->rubSoundOn, 1);
    EXPECT_EQ(played("Common_CreamRubSnd.mp3"), loops + 1);
    const unsigned id = layer->rubSoundId;
    up(target->position() - c.probeAt);
    EXPECT_EQ(layer->rubSoundOn, 0);
    ASSERT_FALSE(h->audio().log().empty());
    EXPECT_EQ(h->audio().log().back().op, "stop");
    EXPECT_EQ(h->audio().log().back().id, id);
    EXPECT_FALSE(c.shownAgain(*layer)->isVisible());
    tick(0.55);
    EXPECT_TRUE(c.shownAgain(*layer)->isVisible());
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(target->opacity(), opacity);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 20 * c.progressPerMove);

    // It goes on from where it was: gone after the moves that were left.
    rub(target->position(), c.probeAt, c.moves - 1);
    EXPECT_TRUE(target->isVisible());
    rub(target->position(), c.probeAt, 1, false);
    EXPECT_FALSE(target->isVisible());
    EXPECT_EQ(played("Common_CreamRubSnd.mp3"), loops + 2);
}

// The first 20 moves and the moves left make up the full rub. For the cotton that is 125 moves at
// 0.8, or 100 percent; for the laser it is 50 moves at 1, which is one wound and half the bar.
INSTANTIATE_TEST_SUITE_P(Surgery3, RubReleases,
                         ::testing::Values(
                             // The stain spreads while it is at most full size, fades by 2 a move.
                             Release{"cotton over the iodine",
                                     6,
                                     {0, 0},
                                     [](Surgery3& l) { return l.iodineStain; },
                                     [](Surgery3& l) { return l.cottonBall; },
                                     105,
                                     0.8f},
                             Release{"laser over the upper wound",
                                     19,
                                     {0, 275},
                                     [](Surgery3& l) { return l.scarClosed1; },
                                     [](Surgery3& l) { return l.laserIcon; },
                                     30,
                                     1}));

// Pins the last move: 124 moves leave an opacity of 255 - 248 = 7 with the step open, and the
// 125th finishes it. The scale bounds show that growth stops just after full size, although the
// fading goes on.
TEST_F(Surgery3Rub, CottonSpreadsTheStainAndTakesItAwayInAHundredAndTwentyFiveMoves) {
    Surgery3* layer = open(2, 1);
    playUntil(6);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FLOAT_EQ(layer->iodineStain->scaleX(), 0.5f);
    rub(layer->iodineStain->position(), {0, 0}, 124);
    EXPECT_FALSE(layer->done[6]);
    EXPECT_EQ(layer->iodineStain->opacity(), 7);
    EXPECT_GT(layer->iodineStain->scaleX(), 1.0f);
    EXPECT_LT(layer->iodineStain->scaleX(), 1.02f);
    rub(layer->iodineStain->position(), {0, 0}, 1, false);
    EXPECT_TRUE(layer->done[6]);
    EXPECT_FALSE(layer->iodineStain->isVisible());
    // The bar is the sum of 125 small float additions, so it is compared with a tolerance.
    EXPECT_NEAR(layer->progressBar->percentage(), 100, 0.01);
    up(layer->iodineStain->position());
    tick(2.05);  // home, then the knife comes up
    EXPECT_EQ(layer->knifeIcon->position(), kTrayPoint);
    EXPECT_TRUE(layer->cottonBall->isVisible());
    EXPECT_EQ(hint()->to, layer->eyeCut1->position());
}

}  // namespace
}  // namespace surgerytest
