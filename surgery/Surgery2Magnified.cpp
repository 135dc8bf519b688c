// Surgery 2, stage 3: the wound under the magnifying glass. The suction
// machine, a long hose coming up from below the table, sweeps up eight specks
// of dirt; then the laser sweeps away six germs. A sweep takes every object
// its probe covers, several in one move; a taken one (opacity 254) shrinks
// away and is never counted again, and stitchIndex counts them from 1.
#include "surgery/Surgery2.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <algorithm>

using namespace engine;
using step::Kind;

namespace {

constexpr Vec2 kDirtAt[Surgery2::kDirt] = {{198, 809}, {560, 810}, {388, 738}, {217, 392},
                                           {399, 348}, {421, 454}, {221, 595}, {513, 595}};
constexpr Vec2 kGermAt[Surgery2::kGerms] = {{163, 682}, {415, 854}, {179, 498},
                                            {592, 503}, {605, 701}, {373, 604}};
// The machine comes up to stand on the tray with its head; its hose runs on
// below the screen.
constexpr Vec2 kMachineAt{350, -35};
constexpr Vec2 kSweptBurst{375, 605};
// A taken object shrinks for this long before the tool leaves.
constexpr float kShrinkSeconds = 0.35f;

bool taken(const Node* object) {
    return object->opacity() != 255;
}

// The hint leads to the first object of the row still there.
template <std::size_t N>
void hintFirstLeft(SurgeryLayer& layer, Sprite* const (&row)[N]) {
    const auto left = std::ranges::find_if(row, [](const Sprite* s) { return !taken(s); });
    if (left != std::end(row)) {
        Gen.SetMoveInstruction(&layer, kTrayPoint, (*left)->position(), 0.0f);
    }
}

}  // namespace

void Surgery2::buildMagnified() {
    zoomGlass = sprite("zoomGlass", "ZEL_110620_S2MGlassU.png", {495, 370});
    for (int i = 0; i < kDirt; ++i) {
        dirt[i] = sprite(format("dirt[%d]", i).c_str(), "ZEL_110620_S2Dirt.png", kOffScreen);
    }
    for (int i = 0; i < kGerms; ++i) {
        germs[i] = sprite(format("germs[%d]", i).c_str(), format("ZEL_110620_S2Germ%i.png", i + 1),
                          kOffScreen);
    }
    for (int i = 0; i < kDirt; ++i) {
        dirt[i]->setPosition(kDirtAt[i]);
    }
    for (int i = 0; i < kGerms; ++i) {
        germs[i]->setPosition(kGermAt[i]);
    }
    laserIcon = sprite("laserIcon", "ZEL_110620_S1ZLazzerP.png", kOffScreen, 1);
    laserTool = sprite("laserTool", "ZEL_110620_S1ZLezzerU.png", kOffScreen, 1);
    dirtMachine = sprite("dirtMachine", "ZEL_110620_S2DirtMachnU.png", kOffScreen, 1);
    dirtMachine->setAnchorPoint({0.25f, 0.9f});
    setMagnifiedSteps();
    openWithIcon(dirtMachine, kMachineAt);
}

void Surgery2::setMagnifiedSteps() {
    setSteps({
        {.kind = Kind::Sweep,
         .tool = dirtMachine,
         .probeAt = {125, 125},
         .row = {dirt, dirt + kDirt},
         .sound = "Common_GermKillSnd.mp3",
         .hintBy = [this] { hintFirstLeft(*this, dirt); },
         .onTake = &Surgery2::dirtTaken},
        {.kind = Kind::Sweep,
         .tool = laserIcon,
         .held = laserTool,
         .heldAt = {0, 50},
         .probeAt = {0, 325},
         .row = {germs, germs + kGerms},
         .sound = "Common_LaserSfx.mp3",
         .hintBy = [this] { hintFirstLeft(*this, germs); },
         .onTake = &Surgery2::germTaken},
    });
}

void Surgery2::dirtTaken(Node* /*object*/) {
    if (stitchIndex == kDirt + 1) {
        sweptUp(dirtMachine, [this] {
            success(kSweptBurst);
            handOver(dirtMachine, 0.5f, laserIcon, 1, 1.5f);
        });
    }
}

void Surgery2::germTaken(Node* /*object*/) {
    if (stitchIndex == kGerms + 1) {
        sweptUp(laserTool, [this] {
            success(kSweptBurst);
            laserIcon->setVisible(true);
            Gen.ObjExitEffect(laserIcon, 4, 0.5f, 0.5f, true);
            park(laserTool);
            run(seq(delay(1), call([this] { nextStage(); })));
        });
    }
}

// The row's last object is taken: the step is done and the count starts
// again; once that object has shrunk away the tool goes home.
void Surgery2::sweptUp(Node* tool, std::function<void()> home) {
    done[currentStep().number] = true;
    stitchIndex = 1;
    tool->run(seq(delay(kShrinkSeconds), moveTo(0.5, toolHome), call(std::move(home))));
}
