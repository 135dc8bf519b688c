// Surgery 6, stage 3: the nose bone. A tap sets the broken bone, the glue
// tube is led along the crack, the glue sets while the healing clock turns,
// and the nose plate is laid over the bone.
#include "surgery/Surgery6.hpp"
#include "surgery/kit/HealingClock.hpp"
#include "surgery/kit/Injection.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

void Surgery6::buildBone() {
    const kit::Kit k = kit::of(*this);
    boneCrack = sprite("boneCrack", "ZEL_110620_S6BoneCrack.png", {369, 765});
    noseBone = sprite("noseBone", "ZEL_110620_S6NoseBone1.png", {426, 590});
    glueCoat = sprite("glueCoat", "ZEL_110620_S6TubeOn.png", {369, 769});
    glueCoat->setOpacity(0);
    tubeIcon = sprite("tubeIcon", "ZEL_110620_S6TubeP.png", kOffScreen, 1);
    plateIcon = sprite("plateIcon", "ZEL_110620_S6NosePlate.png", kOffScreen, 1);
    tubeTool = sprite("tubeTool", "ZEL_110620_S6TubeU.png", kOffScreen, 5);
    tubeTool->setRotation(-45);
    // The glue comes out of the nozzle as a coat on the bone, so the
    // squeezed tube is never shown.
    tubeSqueeze =
        sprite(tubeTool, "tubeSqueeze", "ZEL_110620_S6TubeUIn.png", Gen.GetCenter(tubeTool), -1);
    tubeSqueeze->setVisible(false);
    plateTool = sprite("plateTool", "ZEL_110620_S6NosePlateU.png", kOffScreen, 5);
    kit::buildDimmer(k);
    kit::buildClock(k);
    setSteps({
        {.kind = step::Kind::Tap,
         .target = noseBone,
         .hint = step::Tap{noseBone},
         .onHit = &Surgery6::boneTapped},
        {.tool = tubeIcon,
         .held = tubeTool,
         .probeAt = {-125, 125},
         .target = glueCoat,
         .hint = step::Move{kTrayPoint, boneCrack},
         .onHit = &Surgery6::tubeIn},
        {.tool = plateIcon,
         .held = plateTool,
         .target = noseBone,
         .hint = step::Move{kTrayPoint, noseBone},
         .onHit = &Surgery6::plateIn},
    });
    // The first step is a tap on the bone: no icon comes up first.
    scheduleSetAllTouch(1);
}

void Surgery6::boneTapped() {
    noseBone->setTexture("ZEL_110620_S6NoseBone.png");
    scheduleSetAllTouch(1.5f);
    success(noseBone->position());
    enterTray(tubeIcon, 1);
}

void Surgery6::tubeIn() {
    tubeTool->run(seq(moveTo(0.5, {429, 742}), call([this] {
                          glueCoat->run(fadeIn(1.5));
                          play("Common_TubeSfx.mp3");
                      }),
                      moveTo(1.5, {555, 550}), delay(1), moveTo(0.5, toolHome), call([this] {
                          success(glueCoat->position());
                          park(tubeTool);
                          tubeIcon->setVisible(true);
                          Gen.ObjExitEffect(tubeIcon, 4, 0.5f, 0.5f, true);
                      }),
                      delay(1), call([this] { glueSets(); })));
}

// The glue dries under the clock while the crack closes; nothing answers
// until the plate has come up.
void Surgery6::glueSets() {
    glueCoat->run(seq(delay(0.5), fadeOut(5)));
    boneCrack->setVisible(false);
    kit::runHealingClock(kit::of(*this));
    run(seq(delay(kit::kHealingSeconds), call([this] {
                enterTray(plateIcon, 0.5f);
                scheduleSetAllTouch(1);
            })));
}

void Surgery6::plateIn() {
    plateTool->run(seq(moveTo(0.5, {380, 615}), call([this] {
                           success(noseBone->position());
                           noseBone->setVisible(false);
                       }),
                       delay(1), call([this] { nextStage(); })));
}
