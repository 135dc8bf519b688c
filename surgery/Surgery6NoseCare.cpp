// Surgery 6, stage 2: the nose in close-up. The ice bag rubbed over the
// bruise, the injection filled in its pop-up and given, ointment rubbed in
// with cotton, the marker's line and the knife's cut along it, and the
// magnifier that leads to the bone.
#include "app/Globals.hpp"
#include "surgery/Surgery6.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Magnifier.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;

namespace {

constexpr Vec2 kCutAt{387, 667};
constexpr Vec2 kToolTip{125, 125};  // marker, knife and magnifier reach down-right

// A bar along the nose that fills from the top down, as the tool draws it.
Surgery6::Bar* lineDown(SurgeryLayer& layer, const char* name, const char* image) {
    Surgery6::Bar* bar = Gen.GetVerticalProgress(&layer, 1, image, kCutAt);
    bar->setName(name);
    bar->setRotation(180);
    return bar;
}

}  // namespace

void Surgery6::buildNoseCare() {
    noseView = sprite("noseView", format("ZEL_110620_S6C%iMGlass.png", CHAR_NO), centre());
    noseInjury = sprite("noseInjury", "ZEL_110620_S6MGlassInj.png", {384, 665});
    cream = sprite("cream", "ZEL_110620_S6OintOn.png", {375, 670});
    cream->setScale(0.1f);
    cream->setVisible(false);
    markLine = lineDown(*this, "markLine", "ZEL_110620_S6MarkLine.png");
    noseCut = lineDown(*this, "noseCut", "ZEL_110620_S6NoseCut.png");
    noseCutEdge =
        sprite(noseCut, "noseCutEdge", "ZEL_110620_S6NoseCutF.png", Gen.GetCenter(noseCut), 1);
    noseCutEdge->setOpacity(0);
    buildNoseCareTools();
    setNoseCareSteps();
    openWith([this] {
        progressIn(0, true);
        enterTray(iceBagIcon, 0);
        scheduleSetAllTouch(0.5f);
    });
}

void Surgery6::buildNoseCareTools() {
    const kit::Kit k = kit::of(*this);
    iceBagIcon = sprite("iceBagIcon", "ZEL_110620_S6IceBagP.png", kOffScreen, 1);
    kit::buildSyringeIcons(k);
    kit::buildWoundCareIcons(k);
    glassIcon = sprite("glassIcon", "ZEL_110620_S1MGlassP.png", kOffScreen, 1);
    iceBagTool = sprite("iceBagTool", "ZEL_110620_S6IceBagU.png", kOffScreen, 5);
    kit::buildSyringeTool(k, "ZEL_110620_S1InjUAn1.png");
    kit::buildWoundCareTools(k);
    glassTool = sprite("glassTool", "ZEL_110620_S1MGlassU.png", kOffScreen, 5);
    glassTool->setRotation(45);
    kit::buildDimmer(k);
    kit::buildInjectionPopup(k);
}

void Surgery6::setNoseCareSteps() {
    const kit::Kit k = kit::of(*this);
    setSteps(kit::table(
        // The ice bag only cools the bruise: nothing spreads under it.
        kit::rubAwayStep(
            k, {.icon = iceBagIcon,
                .tool = iceBagTool,
                .target = noseInjury,
                .rub = {.opacityStep = -2, .progressStep = 0.8f, .until = step::opacityAtMost(5)},
                .next = syringeIcon}),
        kit::injectionPopupSteps(k),
        kit::injectionStep(
            k, {.probe = {0, 200},
                .target = {330, 690, 100, 100},
                .hintTo = {380, 740},
                .rest = {385, 535},
                .burst = {380, 740},
                // The empty syringe leaves; the filled one stays hidden.
                .thenBack = [this] { handOver(syringeIcon, 0.5f, ointmentIcon, 1, 1.5f); }}),
        kit::ointmentStep(k, {.icon = ointmentIcon,
                              .tool = ointmentTool,
                              .squeeze = ointmentSqueeze,
                              .cream = cream,
                              .probe = {-175, 160},
                              .squeezeAt = {564, 502},
                              .next = cottonIcon,
                              .barFromZero = true}),
        kit::cottonRubStep(k, cream, markerIcon),
        kit::lineCutStep(k, {.icon = markerIcon,
                             .tool = markerTool,
                             .probe = kToolTip,
                             .target = markLine,
                             .hintTo = markLine,
                             .line = markLine,
                             .via = {260, 660},
                             .to = {255, 400},
                             .next = knifeIcon}),
        kit::lineCutStep(k,
                         {.icon = knifeIcon,
                          .tool = knifeTool,
                          .probe = kToolTip,
                          .target = markLine,
                          .hintTo = noseCut,
                          .line = noseCut,
                          .via = {210, 655},
                          .to = {215, 390},
                          .next = glassIcon,
                          // The cut's open edge shows as it is cut.
                          .alsoWhenHit = [this] { noseCutEdge->run(seq(delay(0.5), fadeIn(1))); }}),
        kit::magnifierStep(k, {.heldAt = {75, 75},
                               .probe = kToolTip,
                               .target = noseCut,
                               .hintTo = noseCut,
                               .burst = noseCut,
                               .rest = {330, 620}})));
}
