// Surgery 1, stages 2 and 3: the eye operation in close-up. Two knife cuts,
// two injections, two rows of nine stitches, the laser that fades cuts and
// stitches away, tweezers that pull out the damaged eyeball and a new one
// carried in on a plate. Stage 3 is the other eye: the eye images are
// mirrored and every point comes from its own column of EyeLayout.
#include "app/Globals.hpp"
#include "surgery/EyeLayout.hpp"
#include "surgery/Surgery1.hpp"
#include "surgery/kit/Laser.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;
using step::Kind;

namespace {

// The burst after the laser is at one point for both eyes, so it is not part of EyeLayout.
constexpr Vec2 kLaserDone{367, 588};
// Must agree with the nine-element arrays in EyeLayout and Surgery1, since the loops and the
// vectors below run over them with this count.
constexpr int kStitches = 9;

}  // namespace

// Builds the whole close-up in a fixed order: the layout is chosen first because every position is
// read through eye_, then the eye, the tools and last the step rows, which copy the node pointers.
void Surgery1::buildCloseUp() {
    // buildStage sends only stages 2 and 3 here, so anything but 3 means the first eye.
    const bool second = RSCENENO == 3;
    eye_ = second ? &kSecondEye : &kFirstEye;
    // backgroundImage() names the same picture for every stage, so the close-up swaps in its own.
    background->setTexture("ZEL_110620_S1ZBG.png");
    zoomGlass = sprite("zoomGlass", patient("ZEL_110620_S1ZChar%iEyeMGlass.png"), eye_->zoomGlass);
    swelling = sprite("swelling", patient("ZEL_110620_S1ZChar%iEyeSurgery.png"), eye_->swelling);
    // The swelling starts at full opacity; injectIn lowers it to 128 and then to 0.
    swelling->setOpacity(255);
    // The cuts and stitches are drawn for one patient and serve both.
    cutTop = Gen.GetHorizontalProgress(this, 1, "ZEL_110620_S1ZChar2EyeKnifeT.png", eye_->cutTop);
    cutTop->setName("cutTop");
    cutBottom =
        Gen.GetHorizontalProgress(this, 1, "ZEL_110620_S1ZChar2EyeKnifeD.png", eye_->cutBottom);
    cutBottom->setName("cutBottom");
    eyeBall = sprite("eyeBall", patient("ZEL_110620_S1ZChar%iEye1.png"), eye_->swelling);
    // Only the pictures are mirrored here. The positions already come from kSecondEye, so no
    // coordinate is recalculated.
    if (second) {
        zoomGlass->setFlippedX(true);
        swelling->setFlippedX(true);
        eyeBall->setFlippedX(true);
        // The bars fill from the right on the mirrored eye.
        cutTop->setScaleX(-1);
        cutBottom->setScaleX(-1);
    }
    for (int i = 0; i < kStitches; ++i) {
        // Stitches 0 to 4 lie straight, and 5 to 8 are turned by -30 to follow the bend of the
        // cut.
        const float turn = i >= 5 ? -30.0f : 0.0f;
        upperStitches[i] = kit::buildStitch(*this, format("upperStitches[%d]", i),
                                            "ZEL_110620_S1ZChar2EyeStich.png", eye_->upper[i],
                                            {0, 0}, kit::Grow::Up, turn);
        lowerStitches[i] = kit::buildStitch(*this, format("lowerStitches[%d]", i),
                                            "ZEL_110620_S1ZChar2EyeStich.png", eye_->lower[i],
                                            {0, 0}, kit::Grow::Up, turn);
    }
    buildCloseUpTools();
    setCloseUpSteps();
    openWithIcon(knifeIcon);
}

void Surgery1::buildCloseUpTools() {
    knifeIcon = sprite("knifeIcon", "ZEL_110620_S1ZKnifeP.png", kOffScreen, 1);
    syringeIcon = sprite("syringeIcon", "ZEL_110620_S1ZInjectionP.png", kOffScreen, 1);
    // Unlike the other icons this one waits on the tray itself, hidden, until injectIn shows it
    // and sends it out.
    filledSyringeIcon = sprite("filledSyringeIcon", "ZEL_110620_S1Injection1P.png", kTrayPoint, 1);
    filledSyringeIcon->setVisible(false);
    needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
    laserIcon = sprite("laserIcon", "ZEL_110620_S1ZLazzerP.png", kOffScreen, 1);
    pluckerIcon = sprite("pluckerIcon", "ZEL_110620_S1ZPluckerP.png", kOffScreen, 1);
    plate = sprite("plate", "ZEL_110620_S1ZPlateP.png", kOffScreen, 1);
    // A child of the plate, so it travels with it. The plate's row hides only this node at
    // pick-up, which leaves the empty plate on the tray.
    plateEyeBall = sprite(plate, "plateEyeBall", patient("ZEL_110620_S1ZChar%iEyeBall.png"),
                          Gen.GetCenter(plate));
    plateShadow = sprite(plateEyeBall, "plateShadow", "ZEL_110620_S1ZPlateShd.png",
                         Gen.GetCenter(plateEyeBall), -1);
    knifeTool = sprite("knifeTool", "ZEL_110620_S1ZKnifeU.png", kOffScreen, 1);
    syringeTool = sprite("syringeTool", "ZEL_110620_S1ZInjectionAn1.png", kOffScreen, 1);
    needleTool = sprite("needleTool", "ZEL_110620_S1ZNiddleU.png", kOffScreen, 1);
    // Anchored at the middle of its top edge, the needle hangs below its position. The hints in
    // the stitch rows count on this when they point lower than that position.
    needleTool->setAnchorPoint({0.5f, 1.0f});
    laserTool = sprite("laserTool", "ZEL_110620_S1ZLezzerU.png", kOffScreen, 1);
    pluckerTool = sprite("pluckerTool", "ZEL_110620_S1ZPluckerU.png", kOffScreen, 1);
    // The eyeball they pull out stays in their tips until they are taken away.
    pluckedEye =
        sprite(pluckerTool, "pluckedEye", patient("ZEL_110620_S1ZChar%iEyeOld.png"), {55, 25});
    // Shown by tweezersIn. Being a child of the tweezers, it leaves with them in tweezersOut.
    pluckedEye->setVisible(false);
    eyeBallMove =
        sprite("eyeBallMove", patient("ZEL_110620_S1ZChar%iEyeBallMove.png"), kOffScreen, 1);
}

// Rows carry no number, so each takes its place in the list: 0 and 1 are the cuts, 2 and 3 the
// injections, 4 to 7 needle and stitches, 8 the laser, 9 to 11 the eyeball. knifeIn and injectIn
// look at done[1] and done[3], so a row put in before those must be matched there.
void Surgery1::setCloseUpSteps() {
    using step::Move;
    using step::Tap;
    using S = Surgery1;
    const kit::Kit k = kit::of(*this);
    // The tip is tested 235 above the finger: a touch at (370, 200) probes (370, 435).
    const Vec2 tipAbove{0, 235};
    const std::vector<Sprite*> upper(upperStitches, upperStitches + kStitches);
    const std::vector<Sprite*> lower(lowerStitches, lowerStitches + kStitches);
    // Counts up to 5 move by (25, 20); from 6 on the step is steeper, (10, 35).
    auto stitchMove = [](int c) { return c < 6 ? Vec2{25, 20} : Vec2{10, 35}; };
    // Both rows of a pair share one tool and one handler; only the target and the hint differ. In
    // the laser row each counted move takes 5 off the opacity and the target is finished at 5 or
    // less, so one that starts at 255 needs 50 moves: 255 - 50 * 5 = 5.
    setSteps({
        {.tool = knifeIcon,
         .held = knifeTool,
         .probeAt = tipAbove,
         .target = cutTop,
         .hint = Move{kTrayPoint, cutTop},
         .onHit = &S::knifeIn},
        {.tool = knifeIcon,
         .held = knifeTool,
         .probeAt = tipAbove,
         .target = cutBottom,
         .hint = Move{kTrayPoint, cutBottom},
         .onHit = &S::knifeIn},
        {.tool = syringeIcon,
         .held = syringeTool,
         .probeAt = tipAbove,
         .target = cutTop,
         .hint = Move{kTrayPoint, cutTop},
         .onHit = &S::injectIn},
        {.tool = syringeIcon,
         .held = syringeTool,
         .probeAt = tipAbove,
         .target = cutBottom,
         .hint = Move{kTrayPoint, cutBottom},
         .onHit = &S::injectIn},
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, upperStitches[0]}),
        kit::stitchStep(k, {.stitches = upper,
                            .needle = needleTool,
                            .icon = needleIcon,
                            .moveBy = stitchMove,
                            .hintAt = {needleTool, {0, -100}},
                            .burst = cutTop,
                            // The needle is taken again for the lower row.
                            .finished = [this] { scheduleSetAllTouch(0.5f); }}),
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, lowerStitches[0]}),
        kit::stitchStep(k, {.stitches = lower,
                            .needle = needleTool,
                            .icon = needleIcon,
                            .moveBy = stitchMove,
                            // The needle hangs from the stitch it rests on, so that
                            // point is the very top edge of its box; the hand points a
                            // touch below it, inside the needle.
                            .hintAt = step::Spot([this] {
                                // Worked out when the hint is needed, because the needle moves on
                                // with each stitch. It reads the stitch before the current one,
                                // index 2 when stitchIndex is 3, so stitchIndex must be at least 1
                                // by then.
                                return lowerStitches[stitchIndex - 1]->position() - Vec2{0, 2};
                            }),
                            .burst = cutBottom,
                            .finished =
                                [this] {
                                    // After the lower row the needle is finished with and makes
                                    // way for the laser, whereas the upper row only reopens touch.
                                    handOver(needleIcon, 0.5f, laserIcon, 1, 1.5f);
                                    progressIn(1);
                                }}),
        kit::laserStep(
            k, {.icon = laserIcon,
                .tool = laserTool,
                .probe = {0, 275},
                .cuts = {{cutTop, upper}, {cutBottom, lower}},
                .rub = {.opacityStep = -5, .progressStep = 1, .until = step::opacityAtMost(5)},
                .healed =
                    [this] {
                        // The eyeball's picture records how far the operation is: 1 at the start,
                        // 2 after the laser, 3 once the old eye is out, 4 with the new one in, 5
                        // when the tweezers are gone.
                        eyeBall->setTexture(patient("ZEL_110620_S1ZChar%iEye2.png"));
                        success(kLaserDone);
                    },
                .thenHome =
                    [this] {
                        // The next row picks up this icon, so it is sent to the tray before touch
                        // is scheduled to reopen.
                        enterTray(pluckerIcon, 1);
                        scheduleSetAllTouch(1.5f);
                    }}),
        {.tool = pluckerIcon,
         .held = pluckerTool,
         .heldAt = {0, -100},
         .probeAt = {0, -375},
         .target = cutTop,
         .hint = Move{kTrayPoint, cutTop},
         .onHit = &S::tweezersIn},
        {.tool = plate,
         .held = eyeBallMove,
         .hideOnPick = plateEyeBall,
         .target = eye_->eyeBallDrop,
         .hint = Move{kTrayPoint, eye_->eyeBallAt},
         .onHit = &S::eyeBallIn},
        {.kind = Kind::Tap,
         .target = pluckerTool,
         .sound = "Common_PluckerSnd.mp3",
         .hint = Tap{eye_->pluckerHint},
         .onHit = &S::tweezersOut},
    });
}

// The cut and the knife run side by side and do not wait for each other. The bar waits 0.5 s and
// fills in 2 s; the knife takes its first leg and then two legs of 1 s. They end together only if
// the first leg lasts 0.5 s, so change the times as a pair.
void Surgery1::knifeIn() {
    // Relies on the layer marking a step done before it calls onHit: done[1] is false during the
    // first cut and true during the second.
    const bool top = !done[1];  // step 0 cuts the top line, step 1 the bottom one
    Bar* cut = top ? cutTop : cutBottom;
    const Vec2* path = top ? eye_->knifeTop : eye_->knifeBottom;
    cut->run(seq(delay(0.5), progressTo(2, 100), call([this, cut] { success(cut->position()); })));
    play("Common_WritingSnd.mp3");
    kit::trace(kit::of(*this), knifeTool,
               {.start = path[0],
                .toStart = eye_->knifeFirstLeg,
                .legs = {{path[1], 1}, {path[2], 1}},
                .wait = 0},
               nullptr, [this, top] {
                   if (top) {
                       // The knife is used twice: it goes back to the tray.
                       knifeIcon->setVisible(true);
                       // The next row needs the same knife, so touch reopens without a change of
                       // icon.
                       scheduleSetAllTouch(1);
                   } else {
                       handOver(knifeIcon, 0.5f, syringeIcon, 1, 1.5f);
                   }
               });
}

void Surgery1::injectIn() {
    // The same test as in knifeIn, here with step 3, the lower injection.
    const bool top = !done[3];
    Bar* cut = top ? cutTop : cutBottom;
    // The inner run does not hold up this sequence. The 1.5 s delay keeps the syringe in place
    // while the frames play and the 0.75 s fade finishes; the whole sequence lasts 0.5 + 1.5 + 0.5
    // = 2.5 s before its last call.
    syringeTool->run(seq(moveTo(0.5, top ? Vec2{385, 455} : Vec2{370, 225}), call([this, top, cut] {
                             play("Common_InjectionSnd.mp3");
                             // The first injection brings the swelling down to about half, the
                             // second makes it vanish.
                             swelling->run(fadeTo(0.75, top ? 128 : 0));
                             syringeTool->run(
                                 seq(animate(frames("ZEL_110620_S1ZInjectionAn%i.png", 2, 4), 0.25),
                                     call([this, cut] { success(cut->position()); })));
                         }),
                         delay(1.5), moveTo(0.5, toolHome), place(kOffScreen), call([this, top] {
                             if (top) {
                                 // The animation leaves its last frame on the sprite, so the first
                                 // picture is put back before the syringe is used for the lower
                                 // cut.
                                 syringeTool->setTexture("ZEL_110620_S1ZInjectionAn1.png");
                                 filledSyringeIcon->setVisible(true);
                                 Gen.ObjExitEffect(filledSyringeIcon, 4, 0.5f, 0.5f, true);
                                 enterTray(syringeIcon, 1);
                                 // Pick-up hid this icon, so entering the tray is not enough to
                                 // make it seen again.
                                 syringeIcon->setVisible(true);
                                 scheduleSetAllTouch(1.5f);
                             } else {
                                 // The first exit moved the icon off the tray, so it is put back
                                 // before it leaves a second time. It has been visible since the
                                 // upper injection.
                                 filledSyringeIcon->setPosition(kTrayPoint);
                                 Gen.ObjExitEffect(filledSyringeIcon, 4, 0.5f, 0.5f, true);
                                 enterTray(needleIcon, 1);
                                 scheduleSetAllTouch(1.5f);
                             }
                         })));
}

// The tweezers stay at their parking point with the eye in their tips, because the last row is a
// tap on them there.
void Surgery1::tweezersIn() {
    pluckerTool->run(seq(moveTo(0.25, eye_->pluckerPark), call([this] {
                             play("Common_PluckerSnd.mp3");
                             // The socket's picture and the plucked eye change in the same call,
                             // so the eye seems to pass from one to the other.
                             eyeBall->setTexture(patient("ZEL_110620_S1ZChar%iEye3.png"));
                             pluckedEye->setVisible(true);
                             success(cutTop->position());
                             enterTray(plate, 1);
                             scheduleSetAllTouch(1.5f);
                         })));
}

void Surgery1::eyeBallIn() {
    // The carried eyeball is placed off screen just before the picture changes, so the new eye is
    // not seen twice.
    eyeBallMove->run(seq(moveTo(0.25, eye_->eyeBallAt), place(kOffScreen), call([this] {
                             eyeBall->setTexture(patient("ZEL_110620_S1ZChar%iEye4.png"));
                             success(eye_->eyeBallAt);
                             // The plate goes out empty, its own eyeball having been hidden at
                             // pick-up.
                             Gen.ObjExitEffect(plate, 4, 0.5f, 1, true);
                             scheduleSetAllTouch(1.5f);
                         })));
}

// Ends the stage, so touch is not scheduled again.
void Surgery1::tweezersOut() {
    eyeBall->setTexture(patient("ZEL_110620_S1ZChar%iEye5.png"));
    Gen.ObjExitEffect(pluckerTool, 3, 0.5f, 0, true);
    success(eyeBall->position());
    // The 1 s delay leaves room for the 0.5 s exit of the tweezers before the stage changes.
    eyeBall->run(seq(delay(1), call([this] { nextStage(); })));
}
