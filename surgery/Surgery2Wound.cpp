// Surgery 2, stages 2 and 4: the wound in close-up. Stage 2 squeezes the
// ointment onto it, rubs the cream in with cotton, marks the line of the cut,
// cuts along it and lifts the magnifier to the cut; stage 4 sews the cut with
// five stitches and covers it with a plaster.
#include "surgery/Surgery2.hpp"
#include "surgery/kit/Magnifier.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

// The line is drawn, and cut, from the top down: a bar turned upside down.
constexpr Vec2 kLineAt{559, 478};
// In the stitching stage the cut stands one pixel to the right, not turned.
constexpr Vec2 kSewnCutAt{560, 478};
constexpr Vec2 kStitchAt[Surgery2::kStitches] = {
    {540, 550}, {540, 520}, {540, 485}, {540, 450}, {540, 415}};
// The stitches grow to the right from their left end, a little above their foot.
constexpr Vec2 kStitchAnchor{0, 0.3f};
// After every stitch the needle pulls the thread this far to the right.
constexpr Vec2 kThreadPull{50, 0};
// The tap hint points at the needle's eye, which hangs to the left of its point.
constexpr Vec2 kNeedleEye{-100, 0};

}  // namespace

void Surgery2::buildWoundCare() {
    backgroundFront = sprite("backgroundFront", "ZEL_110620_S22BGF.png", kBackgroundAt);
    // The sore skin round the scrape: the cotton wipes it away with the cream.
    redness = sprite("redness", "ZEL_110620_S22Redness.png", {552, 478});
    cream = sprite("cream", "ZEL_110620_S2OintCream.png", {450, 455});
    cream->setScale(0.1f);
    cream->setVisible(false);
    markLine = Gen.GetVerticalProgress(this, 1, "ZEL_110620_S2MarkerLine.png", kLineAt);
    markLine->setName("markLine");
    markLine->setRotation(180);
    bodyCut = Gen.GetVerticalProgress(this, 1, "ZEL_110620_S2BodyCut.png", kLineAt);
    bodyCut->setName("bodyCut");
    bodyCut->setRotation(180);
    const kit::Kit k = kit::of(*this);
    kit::buildWoundCareIcons(k);
    glassIcon = sprite("glassIcon", "ZEL_110620_S1MGlassP.png", kOffScreen, 1);
    kit::buildWoundCareTools(k);
    glassTool = sprite("glassTool", "ZEL_110620_S1MGlassU.png", kOffScreen, 5);
    glassTool->setRotation(45);
    setWoundCareSteps();
    openWithIcon(ointmentIcon);
}

void Surgery2::setWoundCareSteps() {
    const kit::Kit k = kit::of(*this);
    setSteps(
        kit::table(kit::ointmentStep(k, {.icon = ointmentIcon,
                                         .tool = ointmentTool,
                                         .squeeze = ointmentSqueeze,
                                         .cream = cream,
                                         .probe = {-175, 160},
                                         .squeezeAt = {630, 280},
                                         .next = cottonIcon}),
                   kit::cottonRubStep(k, cream, markerIcon, redness),
                   kit::lineCutStep(k, {.icon = markerIcon,
                                        .tool = markerTool,
                                        .target = markLine,
                                        .hintTo = markLine,
                                        .line = markLine,
                                        .via = {428, 428},
                                        .to = {431, 246},
                                        .next = knifeIcon}),
                   // The knife follows the marked line; the cut it leaves is the target after it.
                   kit::lineCutStep(k, {.icon = knifeIcon,
                                        .tool = knifeTool,
                                        .target = markLine,
                                        .hintTo = bodyCut,
                                        .line = bodyCut,
                                        .via = {381, 426},
                                        .to = {385, 229},
                                        .next = glassIcon}),
                   kit::magnifierStep(k, {.heldAt = {75, 75},
                                          .probe = {125, 125},
                                          .target = bodyCut,
                                          .hintTo = bodyCut,
                                          .burst = bodyCut,
                                          .rest = {500, 420}})));
}

void Surgery2::buildStitching() {
    background->setTexture("ZEL_110620_S22BG.png");
    backgroundFront = sprite("backgroundFront", "ZEL_110620_S22BGF.png", kBackgroundAt);
    bodyCut = Gen.GetVerticalProgress(this, 1, "ZEL_110620_S2BodyCut.png", kSewnCutAt);
    bodyCut->setName("bodyCut");
    bodyCut->setPercentage(100);
    for (int i = 0; i < kStitches; ++i) {
        cutStitches[i] =
            kit::buildStitch(*this, format("cutStitches[%d]", i), "ZEL_110620_S2Stiches.png",
                             kStitchAt[i], kStitchAnchor, kit::Grow::Right);
    }
    needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
    needleIcon->setFlippedX(true);
    needleTool = sprite("needleTool", "ZEL_110620_S1ZNiddleU.png", kOffScreen, 1);
    needleTool->setAnchorPoint({0.5f, 1.0f});
    needleTool->setRotation(90);
    bandageIcon = sprite("bandageIcon", "ZEL_110620_S2BandageP.png", kOffScreen, 1);
    bandageTool = sprite("bandageTool", "ZEL_110620_S2BandageU.png", kOffScreen, 1);
    setStitchingSteps();
    openWithIcon(needleIcon);
}

void Surgery2::setStitchingSteps() {
    const kit::Kit k = kit::of(*this);
    setSteps(kit::table(
        kit::needleStep(k, {needleIcon, needleTool, {100, 0}, cutStitches[0]}),
        kit::stitchStep(k,
                        {.stitches = {cutStitches, cutStitches + kStitches},
                         .needle = needleTool,
                         .icon = needleIcon,
                         .moveBy = [](int) { return kThreadPull; },
                         .hintAt = {needleTool, kNeedleEye},
                         .burst = bodyCut,
                         .doneBeforeReturn = true,
                         .finished = [this] { handOver(needleIcon, 0.5f, bandageIcon, 1, 1.5f); }}),
        step::Step{.tool = bandageIcon,
                   .held = bandageTool,
                   .target = bodyCut,
                   .hint = step::Move{kTrayPoint, bodyCut},
                   .onHit = &Surgery2::bandageOn}));
}

void Surgery2::bandageOn() {
    // The plaster stays on the cut into the result.
    bandageTool->run(seq(moveTo(0.5, bodyCut->position()),
                         call([this] { success(bandageTool->position()); }), delay(1),
                         call([this] { nextStage(); })));
}
