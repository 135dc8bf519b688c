// Surgery 3's close-up, steps 7 to 14: each is played once for the upper
// wound site and once for the lower one (8 and 9, 12 and 13 as pairs), with
// the hint on the current site's own cut, line, scar or dish; the wound is
// closed with one tap per site.
#include "tests/game/surgery3_fixture.hpp"

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace surgerytest {
namespace {

std::string entry(int step, int site, const HintSprite& hand) {
    const Vec2 p = hand.kind == HintSprite::Kind::Tap ? hand.at : hand.to;
    std::ostringstream out;
    out << step << (site == 1 ? "a" : "b")
        << (hand.kind == HintSprite::Kind::Tap ? " tap " : " to ") << p.x << "," << p.y;
    return out.str();
}

TEST_F(Surgery3Test, StepsSevenToFourteenRunForTheUpperSiteThenTheLower) {
    Surgery3* layer = open(2, 1);
    playUntil(7);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> order;
    for (int guard = 0; guard < 30; ++guard) {
        ASSERT_TRUE(waitOpen());
        const int next = layer->nextStep()->number;
        if (next > 14) {
            break;
        }
        ASSERT_NE(hint(), nullptr) << next;
        order.push_back(entry(next, layer->stitchIndex, *hint()));
        playStep();
        ASSERT_FALSE(HasFatalFailure());
    }
    const std::vector<std::string> expected{
        "7a to 207,712",  "7b to 178,578",  "8a to 207,712",   "9a to 200,100",
        "8b to 178,578",  "9b to 200,100",  "10a to 355,775",  "10b to 343,480",
        "11a to 355,775", "11b to 343,480", "12a to 355,775",  "13a to 200,100",
        "12b to 343,480", "13b to 200,100", "14a tap 355,775", "14b tap 343,480"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(layer->nextStep()->number, 15);
    EXPECT_EQ(layer->stitchIndex, 1);
    for (int k = 7; k <= 14; ++k) {
        EXPECT_TRUE(layer->done[k]) << k;
    }
    // What each pass left behind, at both sites.
    for (Sprite* s : {layer->scarClosed1, layer->scarClosed2}) {
        EXPECT_TRUE(s->isVisible());
    }
    for (Sprite* s : {layer->scarFront1, layer->scarFront2, layer->scarBack1, layer->scarBack2}) {
        EXPECT_FALSE(s->isVisible());
    }
    EXPECT_EQ(layer->markLine1->opacity(), 0);
    EXPECT_EQ(layer->markLine2->opacity(), 0);
    // The lower site's skin is the upper one's turned over.
    EXPECT_TRUE(layer->dishSkin->isFlippedY());
    EXPECT_TRUE(layer->dishSkin->isVisible());
    EXPECT_EQ(layer->woundPiece->position(), (Vec2{40, 25}));
}

TEST_F(Surgery3Test, TheUpperSitesFlagsClearAsItsSequenceEnds) {
    Surgery3* layer = open(2, 2);
    playUntil(9);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(layer->stitchIndex, 1);
    playStep();  // the syringe empties into the dish, then goes back to the tray
    ASSERT_TRUE(layer->done[8] && layer->done[9]);
    tick(3.1);  // 0.5 s there, 2 s emptying, 0.5 s back
    EXPECT_FALSE(layer->done[8] || layer->done[9] || layer->picked[8] || layer->picked[9]);
    EXPECT_EQ(layer->stitchIndex, 2);
    EXPECT_TRUE(layer->syringeIcon->isVisible());
    EXPECT_EQ(layer->syringeIcon->position(), kTrayPoint);
    EXPECT_TRUE(layer->toolHeld);
    tick(1.0);
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_EQ(hint()->to, layer->eyeCut2->position());
    // The swelling goes down only when both sites are drained, in one image
    // for both patients.
    EXPECT_EQ(layer->injury->imageFile(), "ZEL_110620_S3C2EyeInjury.png");
    playStep();
    playUntil(10);
    EXPECT_EQ(layer->injury->imageFile(), "ZEL_110620_S3C1EyeInjuryOpen.png");
    EXPECT_EQ(layer->injury->position(), (Vec2{367, 628}));
}

TEST_F(Surgery3Test, ClosingTakesOneTapPerSiteAndOnlyTheSecondSetsTheFlag) {
    Surgery3* layer = open(2, 1);
    playUntil(14);
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 upper = layer->scarFront1->position(), lower = layer->scarFront2->position();
    ASSERT_EQ(hint()->at, upper);
    tap(lower);  // not the site being closed
    EXPECT_FALSE(layer->toolHeld);
    EXPECT_FALSE(layer->scarClosed2->isVisible());

    const int clicks = played("Tap Button.mp3");
    tap(upper);  // on the lifted skin's place, hidden by now
    EXPECT_EQ(played("Tap Button.mp3"), clicks + 1);
    EXPECT_FALSE(layer->done[14]);
    EXPECT_EQ(layer->stitchIndex, 2);
    EXPECT_TRUE(layer->scarClosed1->isVisible());
    EXPECT_FALSE(layer->scarBack1->isVisible());
    tick(0.95);
    tap(lower);  // input opens again only 1 s after the first tap
    EXPECT_FALSE(layer->scarClosed2->isVisible());
    tick(0.1);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, lower);
    tap(lower);
    EXPECT_TRUE(layer->done[14]);
    EXPECT_EQ(layer->stitchIndex, 1);
    EXPECT_TRUE(layer->scarClosed2->isVisible());
    EXPECT_FALSE(layer->scarBack2->isVisible());
    tick(1.55);
    EXPECT_EQ(layer->needleIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->to, layer->stitches1[0]->position());
}

// Let go before the target: a tool from the tray goes back to it and its icon
// shows again; the syringe and the tweezers, taken where they rest, go back
// there and stay in sight.
struct LetGo {
    int step;
    std::function<Sprite*(Surgery3&)> moved;
    std::function<Sprite*(Surgery3&)> icon;  // null: the tool itself stays in sight
    Vec2 home;
};

void PrintTo(const LetGo& c, std::ostream* os) {
    *os << "step " << c.step;
}

class LetGoEarly : public Surgery3Test, public ::testing::WithParamInterface<LetGo> {};

TEST_P(LetGoEarly, SendsTheToolBackToWhereItWasTaken) {
    const LetGo& c = GetParam();
    Surgery3* layer = open(2, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    const Vec2 from = hint()->from;
    dropAt(from, from + Vec2{-30, -40});
    EXPECT_FALSE(layer->picked[c.step]);
    tick(0.55);
    EXPECT_FALSE(layer->toolHeld);
    Sprite* moved = c.moved(*layer);
    if (c.icon) {
        EXPECT_EQ(moved->position(), kOffScreen);
        EXPECT_TRUE(c.icon(*layer)->isVisible());
    } else {
        EXPECT_EQ(moved->position(), c.home);
        EXPECT_TRUE(moved->isVisible());
    }
    EXPECT_EQ(layer->toolHome, c.home);
    EXPECT_EQ(hint()->from, from);
}

INSTANTIATE_TEST_SUITE_P(
    Surgery3, LetGoEarly,
    ::testing::Values(LetGo{4, [](Surgery3& l) { return l.syringeTool; },
                            [](Surgery3& l) { return l.filledSyringeIcon; }, kTrayPoint},
                      LetGo{5, [](Surgery3& l) { return l.iodineTool; },
                            [](Surgery3& l) { return l.iodineIcon; }, Vec2{350, 200}},
                      LetGo{8, [](Surgery3& l) { return l.syringeTool; },
                            [](Surgery3& l) { return l.syringeIcon; }, kTrayPoint},
                      LetGo{9, [](Surgery3& l) { return l.syringeTool; }, nullptr, Vec2{349, 858}},
                      LetGo{13, [](Surgery3& l) { return l.tweezersTool; }, nullptr,
                            Vec2{545, 850}}));

}  // namespace
}  // namespace surgerytest
