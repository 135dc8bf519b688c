// Surgery 2's magnified wound: the suction machine and the laser sweep their
// rows, each object is taken once, a let-go keeps the count and the hint
// leads to the first object still there.
#include "tests/game/surgery2_fixture.hpp"

namespace surgerytest {
namespace {

class Sweeps : public Surgery2Test {
public:
    // One move that puts the held tool's probe on `at`.
    void probeOn(engine::Node* object, Vec2 probe) {
        h->step();
        move(object->position() - probe);
    }
    static constexpr Vec2 kMachineProbe{125, 125};
    static constexpr Vec2 kLaserProbe{0, 325};
};

TEST_F(Sweeps, TheMachineTakesEachSpeckOnceAndAfterALetGoTheHintLeadsToTheFirstLeft) {
    Surgery2* layer = open(3, 1);
    EXPECT_EQ(layer->background->imageFile(), "ZEL_110620_S23BG.png");
    ASSERT_TRUE(waitOpen());
    engine::Sprite* const* dirt = layer->dirt;
    const Vec2 home{350, -35};
    ASSERT_EQ(layer->dirtMachine->position(), home);
    EXPECT_EQ(hint()->from, kTrayPoint);
    EXPECT_EQ(hint()->to, dirt[0]->position());

    down(kTrayPoint);  // the machine stands there with its long hose
    ASSERT_TRUE(layer->picked[0]);
    probeOn(dirt[0], kMachineProbe);
    probeOn(dirt[2], kMachineProbe);
    EXPECT_EQ(layer->dirtMachine->position(), dirt[2]->position() - kMachineProbe);
    EXPECT_EQ(dirt[0]->opacity(), 254);
    EXPECT_EQ(dirt[1]->opacity(), 255);
    EXPECT_EQ(dirt[2]->opacity(), 254);
    EXPECT_EQ(layer->stitchIndex, 3);
    probeOn(dirt[0], kMachineProbe);  // taken already: it counts no more
    EXPECT_EQ(layer->stitchIndex, 3);
    EXPECT_EQ(played("Common_GermKillSnd.mp3"), 2);

    up(dirt[0]->position() - kMachineProbe);
    tick(0.55);
    EXPECT_EQ(layer->dirtMachine->position(), home);
    EXPECT_FALSE(layer->picked[0]);
    EXPECT_EQ(layer->stitchIndex, 3);
    EXPECT_EQ(dirt[0]->scaleX(), 0.0f);  // shrunk away, still there
    EXPECT_TRUE(dirt[0]->isVisible());
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->to, dirt[1]->position());

    // No two specks lie within one probe's box; two laid together go in one move.
    dirt[7]->setPosition(dirt[6]->position());
    down(kTrayPoint);
    for (int i : {1, 3, 4, 5}) {
        probeOn(dirt[i], kMachineProbe);
    }
    EXPECT_EQ(layer->stitchIndex, 7);
    EXPECT_FALSE(layer->done[0]);
    probeOn(dirt[6], kMachineProbe);
    EXPECT_TRUE(layer->done[0]);
    EXPECT_EQ(layer->stitchIndex, 1);
    EXPECT_EQ(played("Common_GermKillSnd.mp3"), 8);
    up(dirt[6]->position() - kMachineProbe);

    ASSERT_TRUE(waitOpen());
    EXPECT_LT(layer->dirtMachine->position().y, home.y);  // it left downwards
    EXPECT_EQ(layer->laserIcon->position(), kTrayPoint);
    EXPECT_EQ(hint()->to, layer->germs[0]->position());
}

TEST_F(Sweeps, TheLaserTakesEachGermOnceThenTheStitchingFollows) {
    open(3, 1);
    playUntil(1);
    ASSERT_FALSE(HasFatalFailure());
    Surgery2* layer = s();
    engine::Sprite* const* germs = layer->germs;
    down(kTrayPoint);
    ASSERT_TRUE(layer->picked[1]);
    EXPECT_FALSE(layer->laserIcon->isVisible());
    for (int i = 5; i >= 1; --i) {
        probeOn(germs[i], kLaserProbe);
        EXPECT_EQ(germs[i]->opacity(), 254);
    }
    EXPECT_EQ(layer->laserTool->position(), (germs[1]->position() - kLaserProbe + Vec2{0, 50}));
    probeOn(germs[5], kLaserProbe);
    EXPECT_EQ(layer->stitchIndex, 6);
    EXPECT_EQ(played("Common_LaserSfx.mp3"), 5);
    EXPECT_FALSE(layer->done[1]);

    probeOn(germs[0], kLaserProbe);
    EXPECT_TRUE(layer->done[1]);
    EXPECT_EQ(layer->stitchIndex, 1);
    up(germs[0]->position() - kLaserProbe);
    const Vec2 last = layer->laserTool->position();
    tick(0.3);  // the last germ shrinks before the laser leaves
    EXPECT_EQ(layer->laserTool->position(), last);
    tick(0.65);
    EXPECT_EQ(layer->laserTool->position(), kOffScreen);
    EXPECT_TRUE(layer->laserIcon->isVisible());
    EXPECT_EQ(RSCENENO, 3);
    EXPECT_EQ(hint(), nullptr);
    tick(1.0);
    EXPECT_EQ(RSCENENO, 4);
}

}  // namespace
}  // namespace surgerytest
