// Surgery 2's wound in close-up: the cotton rubbing the cream in, the cut as
// each stage builds it, the five stitches and the plaster that stays.
#include "tests/game/surgery2_fixture.hpp"

#include <algorithm>
#include <ostream>

namespace surgerytest {
namespace {

// Rubs at a fixed place, so a test can count moves exactly and predict the fade, the growth of the
// cream and the progress bar from that count. It neither presses nor lets go: the test calls
// down() before rub() and up() after it.
class Cotton : public Surgery2Test {
public:
    // Moves the held cotton `moves` times round `at`.
    void rub(Vec2 at, int moves) {
        // A frame passes before each move, and the x offset switches between -2 and +2, so
        // consecutive moves always differ in position while staying within 2 of the target.
        for (int i = 0; i < moves; ++i) {
            h->step();
            move(at + Vec2{(i % 2) ? 2.0f : -2.0f, 0});
        }
    }
    int rubSounds() { return played("Common_CreamRubSnd.mp3"); }
};

TEST_F(Cotton, CountsOnlyMovesOverTheCreamAndALetGoKeepsWhatIsDone) {
    open(2, 1);
    playUntil(1);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    engine::Sprite* cream = layer->cream;
    ASSERT_TRUE(cream->isVisible());
    ASSERT_FLOAT_EQ(cream->scaleX(), 0.25f);
    EXPECT_EQ(hint()->to, cream->position());

    down(kTrayPoint);
    EXPECT_FALSE(layer->cottonBall->isVisible());
    EXPECT_TRUE(layer->cottonIcon->isVisible());  // the box stays in the tray
    rub({200, 700}, 10);
    EXPECT_EQ(cream->opacity(), 255);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 0);
    EXPECT_EQ(rubSounds(), 0);
    EXPECT_EQ(layer->cottonTool->position().y, 700);  // it follows the finger all the same

    rub(cream->position(), 20);
    EXPECT_EQ(cream->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);
    EXPECT_NEAR(cream->scaleX(), 0.55f, 1e-4);
    EXPECT_EQ(rubSounds(), 1);  // started once, looping
    EXPECT_EQ(layer->rubSoundOn, 1);
    // The loop's id is kept before the finger lifts, so the stop logged afterwards can be matched
    // to this very sound and not just to some stop.
    const unsigned loop = layer->rubSoundId;

    up(cream->position());
    EXPECT_EQ(layer->rubSoundOn, 0);
    ASSERT_FALSE(h->audio().log().empty());
    EXPECT_EQ(h->audio().log().back().op, "stop");
    EXPECT_EQ(h->audio().log().back().id, loop);
    tick(0.6);
    EXPECT_TRUE(layer->cottonBall->isVisible());
    EXPECT_EQ(layer->cottonTool->position(), kOffScreen);
    EXPECT_EQ(cream->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, cream->position());

    // 125 counted moves in all take it from 255 to 5.
    down(kTrayPoint);
    // With the 20 moves from before the let-go this makes 124, leaving 255 - 248 = 7. One move
    // short of the end the step must still be open, which pins the limit to exactly one move.
    rub(cream->position(), 104);
    EXPECT_FALSE(layer->done[1]);
    EXPECT_EQ(cream->opacity(), 7);
    rub(cream->position(), 1);
    EXPECT_TRUE(layer->done[1]);
    EXPECT_FALSE(cream->isVisible());
    EXPECT_NEAR(layer->progressBar->percentage(), 100, 1e-3);
    // It spread only until it first grew past full size.
    EXPECT_GT(cream->scaleX(), 1.0f);
    // Starting at 0.25 and growing 0.015 a move, the cream reaches about 1.0 after 50 moves. The
    // move that takes it past full size brings it to about 1.015, hence the tight upper bound.
    EXPECT_LE(cream->scaleX(), 1.0151f);
    // One start for each of the two pick-ups over the cream; the moves in between do not start the
    // loop again.
    EXPECT_EQ(rubSounds(), 2);
    EXPECT_EQ(layer->rubSoundOn, 0);
    up(cream->position());
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(layer->markerIcon->position(), kTrayPoint);
    EXPECT_TRUE(layer->cottonBall->isVisible());
    EXPECT_EQ(hint()->to, layer->markLine->position());
}

struct CutAsBuilt {
    int stage;
    Vec2 at;
    float rotation;
    float percentage;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct.
void PrintTo(const CutAsBuilt& c, std::ostream* os) {
    *os << "stage " << c.stage;
}

class Cuts : public Surgery2Test, public ::testing::WithParamInterface<CutAsBuilt> {};

TEST_P(Cuts, StandWhereTheirStageDrawsThem) {
    const CutAsBuilt& c = GetParam();
    Surgery2* layer = open(c.stage, 1);
    ASSERT_NE(layer->bodyCut, nullptr);
    EXPECT_EQ(layer->bodyCut->position(), c.at);
    EXPECT_EQ(layer->bodyCut->rotation(), c.rotation);
    EXPECT_EQ(layer->bodyCut->percentage(), c.percentage);
    EXPECT_EQ(layer->background->imageFile(), "ZEL_110620_S22BG.png");
    EXPECT_EQ(layer->background->position(), (Vec2{384, 512}));
}

// Stage 2 starts with the cut turned by 180 degrees and showing 0 percent; stage 4 starts with it
// unturned and full. The x differs by one between them, 559 and 560, and the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Surgery2, Cuts,
                         ::testing::Values(CutAsBuilt{2, {559, 478}, 180, 0},
                                           CutAsBuilt{4, {560, 478}, 0, 100}));

// Follows the needle frame by frame through the whole row. The loop counts from 1 like
// stitchIndex, while cutStitches counts from 0: at c = 3 the stitch being sewn is cutStitches[2]
// and the next is cutStitches[3].
TEST_F(Surgery2Test, FiveNeedleTapsEachPullTheThreadRightThenGoOnToTheNextStitch) {
    open(4, 1);
    playUntil(1);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    engine::Sprite* needle = layer->needleTool;
    ASSERT_EQ(needle->position(), layer->cutStitches[0]->position());
    for (int c = 1; c <= Surgery2::kStitches; ++c) {
        ASSERT_TRUE(waitOpen()) << "stitch " << c;
        const Vec2 stitch = layer->cutStitches[c - 1]->position();
        ASSERT_EQ(needle->position(), stitch);
        ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
        ASSERT_EQ(hint()->at, (stitch - Vec2{100, 0}));
        const int clicks = played("Tap Button.mp3");
        tap(hint()->at);
        // A tap on a stitch plays the stitch sound and not the button click, so the click count
        // must stay where it was.
        EXPECT_EQ(played("Tap Button.mp3"), clicks);
        EXPECT_EQ(played("Common_StichesSnd.mp3"), c);
        EXPECT_EQ(layer->stitchIndex, c);
        tap(stitch - Vec2{100, 0});  // input is closed while it sews
        EXPECT_EQ(played("Common_StichesSnd.mp3"), c);

        // The needle goes 50 to the right along the stitch's row, then on.
        float furthest = needle->position().x;
        // Runs until input opens again, with 90 frames as a ceiling so that a needle that never
        // finishes fails the checks below instead of hanging. The test on frame 0 makes sure at
        // least one frame is stepped.
        for (int frame = 0; frame < 90 && (layer->toolHeld || frame == 0); ++frame) {
            h->step();
            const float x = needle->position().x;
            if (c == Surgery2::kStitches && x < furthest) {
                // The line counts as sewn as soon as the needle turns for home.
                EXPECT_TRUE(layer->done[1]);
            }
            if (needle->position() != kOffScreen) {  // the last one goes home and is parked
                furthest = std::max(furthest, x);
            }
            // The last stitch has no successor, so cutStitches[c] may be read only below
            // kStitches. On the way to the next stitch the needle must stay between the two rows,
            // give or take rounding.
            if (c < Surgery2::kStitches) {
                EXPECT_GE(needle->position().y, layer->cutStitches[c]->position().y - 1e-3f);
                EXPECT_LE(needle->position().y, stitch.y + 1e-3f);
            }
        }
        EXPECT_EQ(furthest, stitch.x + 50) << "stitch " << c;
        EXPECT_EQ(layer->cutStitches[c - 1]->scaleX(), 1.0f);
        if (c < Surgery2::kStitches) {
            EXPECT_FALSE(layer->done[1]);
            EXPECT_EQ(layer->stitchIndex, c + 1);
            EXPECT_EQ(layer->cutStitches[c]->scaleX(), 0.0f);
        }
    }
    EXPECT_TRUE(layer->done[1]);
    EXPECT_EQ(layer->stitchIndex, 1);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(needle->position(), kOffScreen);
    EXPECT_EQ(layer->bandageIcon->position(), kTrayPoint);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->bodyCut->position());
}

// The two ticks bracket the change of stage: 0.9 s after the step the plaster is in place and the
// stage is still 4, and at 1.6 s it is 5.
TEST_F(Surgery2Test, ThePlasterStaysOnTheCutIntoTheResult) {
    open(4, 1);
    playUntil(2);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    playStep();
    ASSERT_TRUE(layer->done[2]);
    tick(0.9);
    EXPECT_EQ(layer->bandageTool->position(), layer->bodyCut->position());
    EXPECT_TRUE(layer->bandageTool->isVisible());
    EXPECT_FALSE(layer->bandageIcon->isVisible());
    EXPECT_EQ(RSCENENO, 4);
    tick(0.7);
    EXPECT_EQ(RSCENENO, 5);
    // The stage fades out with the plaster still on.
    ASSERT_TRUE(engine::Director::instance().isInTransition());
    // The pointer was taken in stage 4 and still means the outgoing layer, which is why the
    // running transition is asserted before it is read again.
    EXPECT_EQ(layer->bandageTool->position(), layer->bodyCut->position());
}

}  // namespace
}  // namespace surgerytest
