// The surgery framework on a small surgery of its own: the common nodes and
// set-up, a node inside another tapped and picked up where it is drawn, a
// sweep over a row, step numbers with a gap and a step that only a sequence
// finishes.
#include "surgery/SurgeryLayer.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <algorithm>

namespace surgerytest {
namespace {

using engine::Node;
using engine::Rect;
using engine::Sprite;

class TinySurgery : public SurgeryLayer {
public:
    TinySurgery() : SurgeryLayer("TinySurgery", &TinySurgery::createScene) {}
    static std::unique_ptr<engine::Scene> createScene() {
        return createSurgeryScene<TinySurgery>();
    }

    Sprite* bowl = nullptr;
    Sprite* towel = nullptr;
    Sprite* wetTowel = nullptr;
    Sprite* machine = nullptr;
    Sprite* dirt[3] = {};

protected:
    std::string backgroundImage() const override { return "ZEL_110620_S1BG.png"; }
    void buildStage(int) override {
        bowl = sprite("bowl", "ZEL_110620_S1ZPlateP.png", {200, 300});  // 190 x 140
        towel = sprite(bowl, "towel", "UI_Next.png", {150, 70});        // 130 x 110
        wetTowel = sprite("wetTowel", "UI_Next.png", kOffScreen, 5);
        machine = sprite("machine", "UI_Level.png", {600, 100}, 1);  // 110 x 110
        for (int i = 0; i < 3; ++i) {
            dirt[i] = sprite(format("dirt[%d]", i).c_str(), "UI_Home.png",
                             {300 + 30.0f * static_cast<float>(i), 700});
        }
        using step::Kind;
        setSteps({
            {.kind = Kind::Tap,
             .target = towel,
             .hint = step::Tap{towel},
             .onHit = &TinySurgery::towelWet},
            {.tool = towel,
             .held = wetTowel,
             .target = Rect{700, 900, 10, 10},
             .onHit = &TinySurgery::towelWet},
            {.kind = Kind::Sweep,
             .number = 3,
             .tool = machine,
             .row = {dirt[0], dirt[1], dirt[2]},
             .sound = "Common_GermKillSnd.mp3",
             .hint = step::Move{machine, dirt[0]},
             .onTake = &TinySurgery::took},
            {.kind = Kind::Scripted, .hint = step::Tap{{1, 1}}},
        });
        scheduleSetAllTouch(1);
    }

private:
    void towelWet() { scheduleSetAllTouch(0.5f); }
    void took(Node*) {
        if (stitchIndex == 4) {
            done[3] = true;
            scheduleSetAllTouch(0.5f);
        }
    }
};

class Framework : public SurgeryTest {
public:
    TinySurgery* build() {
        h->showScene(TinySurgery::createScene());
        return dynamic_cast<TinySurgery*>(h->runningLayer());
    }
};

TEST_F(Framework, BuildsTheCommonNodesInOrderAroundTheStage) {
    RSCENENO = 1;
    TinySurgery* t = build();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->toolHeld);
    EXPECT_EQ(t->stitchIndex, 1);
    EXPECT_FLOAT_EQ(t->scaleY(), 0.8f);
    EXPECT_EQ(BtnPosI5, 120);
    EXPECT_EQ(host().count("fribase_event"), 1);

    std::vector<Node*> byArrival(t->children().begin(), t->children().end());
    std::sort(byArrival.begin(), byArrival.end(),
              [](Node* a, Node* b) { return a->orderOfArrival() < b->orderOfArrival(); });
    std::vector<std::string> names;
    for (Node* n : byArrival) {
        names.push_back(n->name());
    }
    const std::vector<std::string> expected{
        "tipProbe",   "background", "progressBar", "levelButton", "moreGamesButton",
        "nextButton", "bowl",       "wetTowel",    "machine",     "dirt[0]",
        "dirt[1]",    "dirt[2]",    "table"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(t->tipProbe->localZOrder(), -100);
    EXPECT_EQ(t->progressBar->localZOrder(), 5);
    EXPECT_EQ(t->progressBar->position(), kOffScreen);
    EXPECT_EQ(t->levelButton->position(), (Vec2{70, 1070}));
    EXPECT_EQ(t->levelButton->localZOrder(), 100);
    EXPECT_EQ(t->nextButton->position(), kOffScreen);
    EXPECT_EQ(t->table->position(), (Vec2{384, 512}));
}

TEST_F(Framework, ANodeInsideAnotherIsTappedAndPickedWhereItIsDrawn) {
    TinySurgery* t = build();
    tick(1.05);
    ASSERT_FALSE(t->toolHeld);
    // The towel as drawn: the bowl's corner (105, 230) plus its place (150, 70) in the bowl.
    const Vec2 drawn{255, 300};
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->at, drawn);
    tap({150, 70});  // the towel's own coordinates, read as if they were the layer's
    EXPECT_FALSE(t->done[0]);
    tap({310, 340});
    EXPECT_TRUE(t->done[0]);
    EXPECT_EQ(played("Tap Button.mp3"), 1);

    tick(0.55);
    down({310, 340});
    ASSERT_TRUE(t->picked[1]);
    EXPECT_EQ(t->toolHome, drawn);
    EXPECT_FALSE(t->towel->isVisible());
    up({310, 340});
    tick(0.55);
    EXPECT_EQ(t->wetTowel->position(), kOffScreen);
    EXPECT_TRUE(t->towel->isVisible());
    EXPECT_EQ(t->towel->position(), (Vec2{150, 70}));
}

TEST_F(Framework, SweepTakesEveryCoveredObjectOnceThenWaitsOnTheScriptedStep) {
    TinySurgery* t = build();
    t->done[0] = t->done[1] = true;  // straight to the sweep
    tick(1.05);
    ASSERT_FALSE(t->toolHeld);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->from, t->machine->position());
    EXPECT_EQ(hint()->to, t->dirt[0]->position());

    down({600, 100});
    EXPECT_TRUE(t->picked[3]);
    EXPECT_FALSE(t->picked[2]);
    move({315, 700});  // the probe covers dirt[0] and dirt[1]
    EXPECT_EQ(t->stitchIndex, 3);
    EXPECT_EQ(t->dirt[0]->opacity(), 254);
    EXPECT_EQ(t->dirt[1]->opacity(), 254);
    EXPECT_EQ(t->dirt[2]->opacity(), 255);
    move({316, 700});
    EXPECT_EQ(t->stitchIndex, 3);
    EXPECT_EQ(played("Common_GermKillSnd.mp3"), 2);

    // Let go half-way: the machine goes home by itself and the sweep keeps its count.
    up({316, 700});
    tick(0.55);
    EXPECT_EQ(t->machine->position(), (Vec2{600, 100}));
    EXPECT_TRUE(t->machine->isVisible());
    EXPECT_EQ(t->dirt[0]->scaleX(), 0.0f);

    down({600, 100});
    move({360, 700});
    EXPECT_TRUE(t->done[3]);
    EXPECT_FALSE(t->done[2]);  // there is no step 2
    up({360, 700});
    tick(0.55);
    // The scripted step is next: its hint shows, but no touch can finish it.
    EXPECT_FALSE(t->toolHeld);
    ASSERT_NE(t->nextStep(), nullptr);
    EXPECT_EQ(t->nextStep()->number, 4);
    EXPECT_EQ(hint()->at, (Vec2{1, 1}));
    tap({1, 1});
    EXPECT_FALSE(t->done[4]);
    EXPECT_FALSE(t->toolHeld);
}

}  // namespace
}  // namespace surgerytest
