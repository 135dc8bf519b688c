// Surgery 6, stage 4: the cut along the nose closed with six stitches sewn
// one tap at a time, the needle lying across the cut, and a bandage over it.
#include "app/Globals.hpp"
#include "surgery/Surgery6.hpp"
#include "surgery/kit/Stitches.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

// Up the cut from its lower end.
constexpr Vec2 kStitchAt[Surgery6::kStitches] = {{361, 761}, {361, 720}, {360, 678},
                                                 {360, 636}, {360, 594}, {359, 551}};

}  // namespace

void Surgery6::buildStitches() {
    const kit::Kit k = kit::of(*this);
    noseView = sprite("noseView", format("ZEL_110620_S6C%iMGlass.png", CHAR_NO), centre());
    noseCut = Gen.GetVerticalProgress(this, 1, "ZEL_110620_S6NoseCut.png", {387, 667});
    noseCut->setName("noseCut");
    noseCut->setPercentage(100);
    for (int i = 0; i < kStitches; ++i) {
        // Each stitch grows to the right from its left end.
        noseStitches[i] =
            kit::buildStitch(*this, format("noseStitches[%d]", i), "ZEL_110620_S6Stich.png",
                             kStitchAt[i], {0, 0.3f}, kit::Grow::Right);
    }
    needleIcon = sprite("needleIcon", "ZEL_110620_S1ZNiddleP.png", kOffScreen, 1);
    needleIcon->setFlippedX(true);
    // Hung from its point and turned a quarter: it lies to the left of the
    // stitch it rests on.
    needleTool = sprite("needleTool", "ZEL_110620_S1ZNiddleU.png", kOffScreen, 1);
    needleTool->setAnchorPoint({0.5f, 1.0f});
    needleTool->setRotation(90);
    bandageIcon = sprite("bandageIcon", "ZEL_110620_S2BandageP.png", kOffScreen, 1);
    bandageTool = sprite("bandageTool", "ZEL_110620_S6BandageU.png", kOffScreen, 1);
    setSteps({
        kit::needleStep(k, {needleIcon, needleTool, {100, 0}, noseStitches[0]}),
        kit::stitchStep(k,
                        {.stitches = {noseStitches, noseStitches + kStitches},
                         .needle = needleTool,
                         .icon = needleIcon,
                         .moveBy =
                             [](int) {
                                 return Vec2{55, -5};
                             },
                         .hintAt = {needleTool, {-100, 0}},
                         .burst = noseCut,
                         .doneBeforeReturn = true,
                         .finished = [this] { handOver(needleIcon, 0.5f, bandageIcon, 1, 1.5f); }}),
        {.tool = bandageIcon,
         .held = bandageTool,
         .target = noseCut,
         .hint = step::Move{kTrayPoint, noseCut},
         .onHit = &Surgery6::bandageIn},
    });
    openWithIcon(needleIcon);
}

void Surgery6::bandageIn() {
    bandageTool->run(seq(moveTo(0.5, noseCut->position()),
                         call([this] { success(bandageTool->position()); }), delay(1),
                         call([this] { nextStage(); })));
}
