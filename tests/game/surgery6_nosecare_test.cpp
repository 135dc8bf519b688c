// Surgery 6's nose in close-up: the two rubs (the ice bag over the bruise,
// the cotton over the cream), the knife's cut with its edge, and the
// close-up every CHAR_NO the level can meet brings along.
#include "tests/game/surgery6_fixture.hpp"

#include <functional>
#include <ostream>
#include <string>

namespace surgerytest {
namespace {

struct RubCase {
    const char* name;
    int step;
    std::function<engine::Sprite*(Surgery6&)> target;
    std::function<engine::Node*(Surgery6&)> shownAgain;  // what the let-go shows again
    float scale;                                         // the target's scale at the start
    float growBy;                                        // per counted move, while at most 1
};

void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

class Rubs : public Surgery6Test, public ::testing::WithParamInterface<RubCase> {
public:
    // Moves the held tool `moves` times round `at`.
    void rub(Vec2 at, int moves) {
        for (int i = 0; i < moves; ++i) {
            h->step();
            move(at + Vec2{(i % 2) ? 2.0f : -2.0f, 0});
        }
    }
    int rubSounds() { return played("Common_CreamRubSnd.mp3"); }
};

TEST_P(Rubs, CountOnlyOverTheirTargetAndALetGoKeepsWhatIsDone) {
    const RubCase& c = GetParam();
    Surgery6* layer = open(2, 1);
    playUntil(c.step);
    ASSERT_FALSE(HasFatalFailure());
    engine::Sprite* target = c.target(*layer);
    ASSERT_TRUE(target->isVisible());
    ASSERT_FLOAT_EQ(target->scaleX(), c.scale);
    ASSERT_EQ(layer->progressBar->position(), (Vec2{470, 1015}));
    ASSERT_FLOAT_EQ(layer->progressBar->percentage(), 0);
    EXPECT_EQ(hint()->to, target->position());
    const int before = rubSounds();

    down(kTrayPoint);
    EXPECT_FALSE(c.shownAgain(*layer)->isVisible());
    rub({150, 450}, 10);
    EXPECT_EQ(target->opacity(), 255);
    EXPECT_FLOAT_EQ(layer->progressBar->percentage(), 0);
    EXPECT_EQ(rubSounds(), before);

    rub(target->position(), 20);
    EXPECT_EQ(target->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);
    EXPECT_NEAR(target->scaleX(), c.scale + 20 * c.growBy, 1e-4);
    EXPECT_EQ(rubSounds(), before + 1);  // started once, looping
    const unsigned loop = layer->rubSoundId;

    up(target->position());
    EXPECT_EQ(layer->rubSoundOn, 0);
    ASSERT_FALSE(h->audio().log().empty());
    EXPECT_EQ(h->audio().log().back().op, "stop");
    EXPECT_EQ(h->audio().log().back().id, loop);
    tick(0.6);
    EXPECT_TRUE(c.shownAgain(*layer)->isVisible());
    EXPECT_EQ(target->opacity(), 215);
    EXPECT_NEAR(layer->progressBar->percentage(), 16, 1e-3);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, target->position());

    // 125 counted moves in all take it from 255 to 5 and the bar to 100 %.
    down(kTrayPoint);
    rub(target->position(), 104);
    EXPECT_FALSE(layer->done[c.step]);
    EXPECT_EQ(target->opacity(), 7);
    rub(target->position(), 1);
    EXPECT_TRUE(layer->done[c.step]);
    EXPECT_FALSE(target->isVisible());
    EXPECT_NEAR(layer->progressBar->percentage(), 100, 1e-3);
    EXPECT_EQ(layer->rubSoundOn, 0);
    up(target->position());
    ASSERT_TRUE(waitOpen());
    EXPECT_TRUE(c.shownAgain(*layer)->isVisible());
    EXPECT_EQ(layer->openStep()->number, c.step + 1);
}

INSTANTIATE_TEST_SUITE_P(Surgery6, Rubs,
                         ::testing::Values(
                             // The ice bag only cools the bruise: nothing spreads.
                             RubCase{"ice bag", 0, [](Surgery6& l) { return l.noseInjury; },
                                     [](Surgery6& l) { return l.iceBagIcon; }, 1, 0},
                             RubCase{"cotton", 7, [](Surgery6& l) { return l.cream; },
                                     [](Surgery6& l) { return l.cottonBall; }, 0.25f, 0.015f}));

TEST_F(Surgery6Test, TheKnifeCutsAlongTheMarkedLineAndTheCutsEdgeFadesIn) {
    Surgery6* layer = open(2, 2);
    playUntil(9);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FLOAT_EQ(layer->markLine->percentage(), 100);
    EXPECT_FLOAT_EQ(layer->noseCut->percentage(), 0);
    EXPECT_EQ(hint()->to, layer->noseCut->position());
    playStep();
    ASSERT_TRUE(layer->done[9]);
    tick(0.5);
    EXPECT_EQ(layer->knifeTool->position(), (Vec2{210, 655}));
    EXPECT_EQ(layer->noseCutEdge->opacity(), 0);
    tick(1.0);
    EXPECT_EQ(layer->knifeTool->position(), (Vec2{215, 390}));
    EXPECT_FLOAT_EQ(layer->noseCut->percentage(), 100);
    EXPECT_EQ(layer->noseCutEdge->opacity(), 255);
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(layer->glassIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->to, layer->noseCut->position());
}

// Level 5's third patient goes on into this level with CHAR_NO 3: the
// close-ups have a picture for it too, not a placeholder.
class CloseUps : public Surgery6Test, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CloseUps, HaveTheirOwnPictureForEveryCharNo) {
    const auto [stage, charNo] = GetParam();
    Surgery6* layer = open(stage, charNo);
    ASSERT_NE(layer->noseView, nullptr);
    EXPECT_EQ(layer->noseView->imageFile(),
              "ZEL_110620_S6C" + std::to_string(charNo) + "MGlass.png");
    EXPECT_EQ(layer->noseView->contentSize(), (engine::Size{768, 1024}));
}

INSTANTIATE_TEST_SUITE_P(Surgery6, CloseUps,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(1, 2, 3)));

}  // namespace
}  // namespace surgerytest
