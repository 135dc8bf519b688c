// Surgery 5's repair in close-up: the rubs that count only over their target
// and go on from where a release left them, the cream's growth, the flap's
// frames, the tweezers that never come back, the two stitch lines and their
// taps.
#include "tests/game/surgery5_fixture.hpp"

#include <ostream>
#include <vector>

namespace surgerytest {
namespace {

// The stitches of a line that are placed and sewn; the rest wait off-screen.
std::vector<engine::Sprite*> placed(engine::Sprite* const* line, int count) {
    return {line, line + count};
}

class Surgery5Repair : public Surgery5Test {
public:
    // Presses on the tray icon, then makes `moves` moves with the probe at
    // `probe`, the finger held `probeAt` short of it.
    void rub(Vec2 probe, Vec2 probeAt, int moves, bool pickUp = true) {
        if (pickUp) {
            down(kTrayPoint);
        }
        const Vec2 finger = probe - probeAt;
        for (int i = 0; i < moves; ++i) {
            h->step();
            move(finger + Vec2{(i % 2) ? 2.0f : -2.0f, 0});
        }
    }
    bool looping(const std::string& file) {
        for (const auto& p : h->audio().playing()) {
            if (p.file == file && p.loop) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Surgery5Repair, TheCottonCountsOnlyOverTheCreamAndGoesOnAfterARelease) {
    Surgery5* layer = open(2, 1);
    playUntil(6);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->cream->scaleX(), 0.25f);
    EXPECT_NEAR(layer->progressBar->percentage(), 0, 1e-3);
    const Vec2 cream = layer->cream->position();

    rub({200, 800}, {}, 10);  // away from the cream: nothing counts
    EXPECT_EQ(layer->cream->opacity(), 255);
    EXPECT_EQ(layer->rubSoundOn, 0);
    rub(cream, {}, 20, false);
    EXPECT_EQ(layer->cream->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);
    EXPECT_TRUE(looping("Common_CreamRubSnd.mp3"));
    rub({200, 800}, {}, 5, false);  // off again: the sound goes on, nothing counts
    EXPECT_TRUE(looping("Common_CreamRubSnd.mp3"));
    EXPECT_EQ(layer->cream->opacity(), 215);

    up({200, 800});
    EXPECT_FALSE(looping("Common_CreamRubSnd.mp3"));
    EXPECT_EQ(layer->rubSoundOn, 0);
    tick(0.6);
    EXPECT_TRUE(layer->cottonBall->isVisible());
    EXPECT_EQ(layer->cream->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);

    // The rest of the 125 moves; the cream spreads while at most full size.
    rub(cream, {}, 104);
    EXPECT_FALSE(layer->done[6]);
    EXPECT_EQ(layer->cream->opacity(), 7);
    rub(cream, {}, 1, false);
    EXPECT_TRUE(layer->done[6]);
    EXPECT_FALSE(layer->cream->isVisible());
    EXPECT_GT(layer->cream->scaleX(), 1.0f);
    EXPECT_LE(layer->cream->scaleX(), 1.0f + 0.015f + 1e-4f);
    EXPECT_NEAR(layer->progressBar->percentage(), 100, 1e-3);
    EXPECT_FALSE(looping("Common_CreamRubSnd.mp3"));
    up(cream);
    tick(2.1);
    EXPECT_TRUE(layer->cottonBall->isVisible());
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->flapMark->position());  // the marker is next
}

TEST_F(Surgery5Repair, TheLaserFadesTheWoundWithItsStitchesAndGoesOnAfterARelease) {
    Surgery5* layer = open(2, 2);
    playUntil(15);
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 probeAt{0, 160};
    ASSERT_EQ(hint()->to, layer->woundCut->position());
    EXPECT_NEAR(layer->progressBar->percentage(), 0, 1e-3);
    rub(layer->flapStitches[0]->position() + Vec2{60, 60}, probeAt, 10);  // beside the wound
    EXPECT_EQ(layer->woundCut->opacity(), 255);
    rub(layer->woundCut->position(), probeAt, 40, false);
    EXPECT_EQ(layer->woundCut->opacity(), 175);
    for (engine::Sprite* stitch : placed(layer->woundStitches, Surgery5::kWoundStitches)) {
        EXPECT_EQ(stitch->opacity(), 175);
    }
    EXPECT_EQ(layer->skinFlap->opacity(), 255);  // the other rub's target stays
    EXPECT_NEAR(layer->progressBar->percentage(), 32, 1e-3);
    up(layer->woundCut->position() - probeAt);
    EXPECT_FALSE(looping("Common_CreamRubSnd.mp3"));
    tick(0.6);
    EXPECT_TRUE(layer->laserIcon->isVisible());
    EXPECT_EQ(layer->woundCut->opacity(), 175);

    rub(layer->woundCut->position(), probeAt, 85);
    EXPECT_TRUE(layer->done[15]);
    EXPECT_FALSE(layer->woundCut->isVisible());
    for (engine::Sprite* stitch : placed(layer->woundStitches, Surgery5::kWoundStitches)) {
        EXPECT_FALSE(stitch->isVisible());
    }
    EXPECT_NEAR(layer->progressBar->percentage(), 100, 1e-3);
    up(kTrayPoint);
    tick(2.1);  // the laser home, then the plucker comes up to lay the flap back
    EXPECT_EQ(layer->pluckerIcon->position(), kTrayPoint);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->flapBed->position());
}

// The flap is lifted and laid back with the first patient's frames, whoever
// lies in the chair.
TEST_F(Surgery5Repair, TheFlapLiftsAndLiesBackWithTheSameFramesForEveryPatient) {
    Surgery5* layer = open(2, 3);
    EXPECT_EQ(layer->skinFlap->imageFile(), "ZEL_110620_S5ZC3SkinCutAn1.png");
    playUntil(10);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->skinFlap->imageFile(), "ZEL_110620_S5ZC1SkinCutAn5.png");
    EXPECT_EQ(layer->flapBed->opacity(), 255);
    EXPECT_EQ(layer->flapMark->opacity(), 0);
    playUntil(17);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(layer->skinFlap->imageFile(), "ZEL_110620_S5ZC1SkinCutAn1.png");
    EXPECT_FALSE(layer->flapBed->isVisible());
}

TEST_F(Surgery5Repair, TheTweezersTakeThePieceAwayAndNeverComeBack) {
    Surgery5* layer = open(2, 1);
    playUntil(12);
    ASSERT_FALSE(HasFatalFailure());
    // Let go short of the wound: they go back to the tray like any tool.
    dropAt(kTrayPoint, {350, 300});
    tick(0.6);
    EXPECT_TRUE(layer->tweezersIcon->isVisible());
    ASSERT_TRUE(waitOpen());
    playStep();
    ASSERT_TRUE(layer->done[12]);
    tick(0.55);
    EXPECT_TRUE(layer->woundPiece->isVisible());
    EXPECT_EQ(layer->woundCut->imageFile(), "ZEL_110620_S5ZC1SkinCut1.png");
    for (int guard = 0; guard < 80 && layer->nextStep() != nullptr; ++guard) {
        ASSERT_TRUE(waitOpen());
        EXPECT_FALSE(inView(layer->tweezersIcon)) << "before step " << layer->nextStep()->number;
        EXPECT_FALSE(inView(layer->tweezersTool)) << "before step " << layer->nextStep()->number;
        playStep();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(inView(layer->tweezersIcon));
    EXPECT_FALSE(inView(layer->tweezersTool));
}

// One line's taps: where the needle has moved 0.5 s after each, by the line's
// offsets, and that a tap while it moves is not taken.
struct Line {
    int step;
    std::vector<Vec2> moves;  // the needle's move after stitch 1, 2, ...
};

void PrintTo(const Line& line, std::ostream* os) {
    *os << (line.step == 14 ? "wound line" : "flap line");
}

class Surgery5StitchLines : public Surgery5Repair, public ::testing::WithParamInterface<Line> {};

TEST_P(Surgery5StitchLines, SewOneStitchATapWithTheLinesOffsets) {
    const Line& line = GetParam();
    Surgery5* layer = open(2, 1);
    playUntil(line.step);
    ASSERT_FALSE(HasFatalFailure());
    engine::Sprite* const* stitches = line.step == 14 ? layer->woundStitches : layer->flapStitches;
    const int count = static_cast<int>(line.moves.size());
    // The line starts at its first stitch, the count back at 1 after the other.
    EXPECT_EQ(layer->stitchIndex, 1);
    for (int c = 1; c <= count; ++c) {
        ASSERT_TRUE(waitOpen());
        ASSERT_EQ(layer->stitchIndex, c);
        // Input opens as the needle lands on the stitch it sews next.
        const Vec2 needle = layer->needleTool->position();
        EXPECT_EQ(needle, stitches[c - 1]->position());
        ASSERT_NE(hint(), nullptr);
        EXPECT_EQ(hint()->at, (needle - Vec2{0, 100}));
        const int clicks = played("Tap Button.mp3");
        const int sews = played("Common_StichesSnd.mp3");
        tap(hint()->at);
        EXPECT_EQ(played("Tap Button.mp3"), clicks + 1);
        EXPECT_EQ(played("Common_StichesSnd.mp3"), sews + 1);
        tick(0.25);  // half way along the line's offset
        const Vec2 half = layer->needleTool->position() - needle;
        EXPECT_NEAR(half.x, line.moves[c - 1].x / 2, 0.5f) << "after stitch " << c;
        EXPECT_NEAR(half.y, line.moves[c - 1].y / 2, 0.5f) << "after stitch " << c;
        tap(layer->needleTool->position() - Vec2{0, 100});  // on its way: not taken
        EXPECT_EQ(played("Tap Button.mp3"), clicks + 1);
        EXPECT_EQ(layer->stitchIndex, c);
        tick(0.27);
        EXPECT_EQ(stitches[c - 1]->scaleY(), 1.0f);
        if (c < count) {
            EXPECT_EQ(stitches[c]->scaleY(), 0.0f);
        }
    }
    tick(0.6);  // the needle home: the line is done and the laser comes
    EXPECT_TRUE(layer->done[line.step]);
    for (int slot = count; slot < Surgery5::kStitchSlots; ++slot) {
        // The line's spare stitches were never placed nor sewn.
        EXPECT_EQ(stitches[slot]->position(), kOffScreen) << slot;
        EXPECT_EQ(stitches[slot]->scaleY(), 0.0f) << slot;
    }
    EXPECT_EQ(layer->stitchIndex, 1);
    EXPECT_EQ(layer->needleTool->position(), kOffScreen);
    tick(1.5);
    EXPECT_EQ(layer->laserIcon->position(), kTrayPoint);
    EXPECT_EQ(layer->progressBar->position(), (Vec2{470, 1015}));
    EXPECT_NEAR(layer->progressBar->percentage(), 0, 1e-3);
}

std::vector<Vec2> woundMoves() {
    std::vector<Vec2> moves(4, Vec2{12, 8});
    moves.resize(Surgery5::kWoundStitches, Vec2{-8, 12});
    return moves;
}

INSTANTIATE_TEST_SUITE_P(BothLines, Surgery5StitchLines,
                         ::testing::Values(Line{14, woundMoves()},
                                           Line{18, std::vector<Vec2>(Surgery5::kFlapStitches,
                                                                      Vec2{12, 0})}));

}  // namespace
}  // namespace surgerytest
