// Surgery 6's bone and stitches: the tap that sets the bone, the 11.5 s in
// which nothing answers while the glue sets, the plate and the bandage that
// stay where they were laid, and the six stitches sewn along the cut.
#include "tests/game/surgery6_fixture.hpp"

#include <algorithm>

namespace surgerytest {
namespace {

TEST_F(Surgery6Test, NothingAnswersFor11AndAHalfSecondsAfterTheTubeMeetsTheCrack) {
    Surgery6* layer = open(3, 1);
    tick(0.95);
    EXPECT_EQ(hint(), nullptr);  // no icon comes up: the first step is the bone itself
    tick(0.1);
    ASSERT_NE(hint(), nullptr);
    ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
    ASSERT_EQ(hint()->at, layer->noseBone->position());
    const engine::Size broken = layer->noseBone->contentSize();
    tap(hint()->at);
    ASSERT_TRUE(layer->done[0]);
    EXPECT_EQ(layer->noseBone->imageFile(), "ZEL_110620_S6NoseBone.png");
    EXPECT_EQ(layer->noseBone->contentSize(), broken);  // the plate tests the same box
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(layer->tubeIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->to, layer->boneCrack->position());

    // The nozzle, 125 up and left of the finger, onto the crack.
    down(kTrayPoint);
    move(layer->boneCrack->position() + Vec2{125, -125});
    ASSERT_TRUE(layer->done[1]);
    const double hit = engine::Director::instance().time();
    auto since = [hit] { return engine::Director::instance().time() - hit; };
    up(layer->tubeTool->position());
    bool ticked = false;
    while (since() < 11.45) {
        ASSERT_TRUE(layer->toolHeld) << since() << " s after the hit";
        ticked = ticked || layer->rubSoundId != 0;
        if (since() > 4.6) {
            EXPECT_FALSE(layer->boneCrack->isVisible());
        }
        h->step();
    }
    EXPECT_TRUE(ticked);
    EXPECT_EQ(hint(), nullptr);
    tap(layer->plateIcon->position());  // rising to the tray since 11 s
    EXPECT_FALSE(layer->picked[2]);
    tick(0.1);
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(layer->glueCoat->opacity(), 0);
    EXPECT_EQ(layer->clock->scaleX(), 0.0f);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, layer->noseBone->position());
}

// Laid in place, they stay there until the next stage's scene comes.
struct LaidTool {
    int stage, step;
    Vec2 at;  // where it is laid
};

class LaidTools : public Surgery6Test, public ::testing::WithParamInterface<LaidTool> {};

TEST_P(LaidTools, StayWhereTheyWereLaidUntilTheStageChanges) {
    const LaidTool& c = GetParam();
    Surgery6* layer = open(c.stage, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    engine::Node* tool = c.stage == 3 ? layer->plateTool : layer->bandageTool;
    playStep();
    ASSERT_TRUE(layer->done[c.step]);
    tick(0.55);
    EXPECT_EQ(tool->position(), c.at);
    if (c.stage == 3) {
        EXPECT_FALSE(layer->noseBone->isVisible());  // the plate shows over it
    }
    tap({600, 700});
    tick(0.9);
    EXPECT_EQ(tool->position(), c.at);
    EXPECT_EQ(RSCENENO, c.stage);
    tick(0.1);
    EXPECT_EQ(RSCENENO, c.stage + 1);
}

INSTANTIATE_TEST_SUITE_P(Surgery6, LaidTools,
                         ::testing::Values(LaidTool{3, 2, {380, 615}}, LaidTool{4, 2, {387, 667}}));

TEST_F(Surgery6Test, SixNeedleTapsEachGrowAStitchToTheRightAndWaitForTheNeedleToLand) {
    Surgery6* layer = open(4, 2);
    playUntil(1);
    ASSERT_FALSE(HasFatalFailure());
    engine::Sprite* needle = layer->needleTool;
    for (int c = 1; c <= Surgery6::kStitches; ++c) {
        ASSERT_TRUE(waitOpen()) << "stitch " << c;
        engine::Sprite* stitch = layer->noseStitches[c - 1];
        ASSERT_EQ(needle->position(), stitch->position());
        // The needle lies to the left of its point: the hint is 100 along it.
        ASSERT_EQ(hint()->kind, HintSprite::Kind::Tap);
        ASSERT_EQ(hint()->at, (stitch->position() - Vec2{100, 0}));
        EXPECT_EQ(stitch->scaleX(), 0.0f);
        tap(hint()->at);
        EXPECT_EQ(played("Common_StichesSnd.mp3"), c);
        EXPECT_EQ(layer->stitchIndex, c);
        // The needle pulls the thread 55 to the right (and 5 down), then
        // goes on; a tap on it meanwhile is ignored.
        Vec2 furthest = needle->position();
        for (int frame = 0; frame < 33; ++frame) {
            h->step();
            if (needle->position().x > furthest.x) {
                furthest = needle->position();
            }
            if (frame == 15) {
                tap(needle->position() - Vec2{100, 0});
                EXPECT_EQ(played("Common_StichesSnd.mp3"), c);
            }
        }
        EXPECT_EQ(furthest, (stitch->position() + Vec2{55, -5}));
        EXPECT_EQ(stitch->scaleX(), 1.0f);
        EXPECT_EQ(stitch->scaleY(), 1.0f);
        if (c == Surgery6::kStitches) {
            break;
        }
        // Input stays closed until it lands on the next stitch.
        engine::Sprite* next = layer->noseStitches[c];
        for (int frame = 0; frame < 60 && needle->position() != next->position(); ++frame) {
            ASSERT_TRUE(layer->toolHeld) << "stitch " << c;
            h->step();
        }
        EXPECT_EQ(needle->position(), next->position());
    }
    // The line is sewn as the needle turns for home.
    EXPECT_TRUE(layer->done[1]);
    EXPECT_EQ(layer->stitchIndex, 1);
    tick(0.5);
    EXPECT_EQ(needle->position(), kOffScreen);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(layer->bandageIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->to, layer->noseCut->position());
    EXPECT_TRUE(std::all_of(layer->noseStitches, layer->noseStitches + Surgery6::kStitches,
                            [](engine::Sprite* s) { return s->scaleX() == 1.0f; }));
}

}  // namespace
}  // namespace surgerytest
