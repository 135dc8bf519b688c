// Surgery 5, stage 2: the twenty steps of the repair. The injection filled in
// its pop-up and given, cream rubbed in with cotton, the flap marked, cut and
// lifted, the injured piece marked, cut and taken out, the wound stitched and
// lasered, the flap laid back, stitched and lasered; then the healing clock
// and the celebration.
#include "surgery/Surgery5.hpp"
#include "surgery/kit/HealingClock.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Laser.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;
using step::Move;
using step::Step;

namespace {

// The flap's outline, traced by the marker and then the knife.
const kit::Path kFlapOutline{
    .start = {426, 599},
    .legs = {{{392, 475}, 1}, {{348, 548}, 0.5f}, {{337, 605}, 0.5f}, {{426, 599}, 0.5f}}};
// The injured piece's outline, traced the same way.
const kit::Path kWoundOutline{
    .start = {353, 545},
    .legs = {{{385, 580}, 0.5f}, {{414, 536}, 0.5f}, {{365, 513}, 0.5f}, {{353, 545}, 0.5f}}};
// The plucker lifts the flap by its lower edge, and later lays it back.
const kit::Path kLift{.start = {463, 720}, .legs = {{{462, 814}, 1}}, .wait = 0.75f};
const kit::Path kLayBack{.start = {462, 814}, .legs = {{{463, 720}, 1}}, .wait = 0.75f};
constexpr Vec2 kPluckerProbe{0, -150};
constexpr const char* kFlapFrames = "ZEL_110620_S5ZC1SkinCutAn%i.png";
constexpr const char* kWriting = "Common_WritingSnd.mp3";

// The laser fades a closed cut and its stitches by 2 a move and fills the bar
// by 0.8: healed at opacity 5, after 125 moves.
const step::Rub kLaserRub{.opacityStep = -2, .progressStep = 0.8f, .until = step::opacityAtMost(5)};

}  // namespace

Step Surgery5::traced(Sprite* icon, Sprite* tool, Vec2 probe, Node* target, step::Spot hintTo,
                      const kit::Path& path, std::function<void()> onArrive,
                      std::function<void()> onHome) {
    auto run = [this, tool, path, onArrive = std::move(onArrive), onHome = std::move(onHome)] {
        kit::trace(kit::of(*this), tool, path, onArrive, onHome);
    };
    return {.tool = icon,
            .held = tool,
            .probeAt = probe,
            .target = target,
            .hint = Move{kTrayPoint, hintTo},
            .onHit = run};
}

void Surgery5::setRepairSteps() {
    const kit::Kit k = kit::of(*this);
    const kit::Wince wince{.lip = lip,
                           .lipHurt = patient("ZEL_110620_S5ZC%iLip1.png"),
                           .lipCalm = patient("ZEL_110620_S5ZC%iLip4.png"),
                           .brow = eyeBrow,
                           .browHurt = patient("ZEL_110620_S5ZC%iEyeBrow2.png"),
                           .browCalm = patient("ZEL_110620_S5ZC%iEyeBrow1.png")};
    setSteps(kit::table(
        kit::injectionPopupSteps(k),
        kit::injectionStep(
            k, {.probe = {90, 125},
                .target = {235, 590, 100, 100},
                .hintTo = {285, 640},
                .rest = {205, 520},
                .frames = "ZEL_110620_S5InjUAn%i.png",
                .burst = {310, 705},
                .wince = wince,
                // The empty syringe leaves; the filled one stays hidden.
                .thenBack = [this] { handOver(syringeIcon, 0.5f, ointmentIcon, 1, 1.5f); }}),
        kit::ointmentStep(k, {.icon = ointmentIcon,
                              .tool = ointmentTool,
                              .squeeze = ointmentSqueeze,
                              .cream = cream,
                              .probe = {-150, 140},
                              .squeezeAt = {600, 500},
                              .next = cottonIcon,
                              .barFromZero = true}),
        kit::cottonRubStep(k, cream, markerIcon), flapSteps(), woundSteps()));
}

// Steps 7 to 9: the flap's outline marked and cut, the flap lifted.
std::vector<Step> Surgery5::flapSteps() {
    return {
        traced(
            markerIcon, markerTool, {100, 100}, flapMark, flapMark, kFlapOutline,
            [this] {
                play(kWriting);
                flapMark->run(fadeIn(2));
            },
            [this] {
                success(flapMark->position());
                handOver(markerIcon, 0.5f, knifeIcon, 1, 1.5f);
            }),
        traced(
            knifeIcon, knifeTool, {100, 100}, flapMark, skinFlap, kFlapOutline,
            [this] {
                play(kWriting);
                skinFlap->run(fadeIn(2));
                flapBed->run(fadeIn(2));
                flapMark->run(fadeOut(2));
            },
            [this] {
                success(skinFlap->position());
                handOver(knifeIcon, 0.5f, pluckerIcon, 1, 1.5f);
            }),
        traced(
            pluckerIcon, pluckerTool, kPluckerProbe, skinFlap, skinFlap, kLift,
            // The lifted flap's frames are drawn once and serve every patient.
            [this] { skinFlap->run(animate(frames(kFlapFrames, 2, 5), 0.25)); },
            [this] {
                success(skinFlap->position());
                handOver(pluckerIcon, 0.5f, markerIcon, 1, 1.5f);
            }),
    };
}

// Steps 10 to 19: the injured piece marked, cut and taken out, the wound
// stitched and lasered, the flap laid back, stitched and lasered.
std::vector<Step> Surgery5::woundSteps() {
    const kit::Kit k = kit::of(*this);
    const std::vector<Sprite*> wound(woundStitches, woundStitches + kWoundStitches);
    const std::vector<Sprite*> flap(flapStitches, flapStitches + kFlapStitches);
    // Either line done, the laser comes with the bar from 0 %.
    auto toLaser = [this] {
        handOver(needleIcon, 0.5f, laserIcon, 1, 1.5f);
        progressIn(1, true);
    };
    Step woundLine = kit::stitchStep(k, {.stitches = wound,
                                         .needle = needleTool,
                                         .icon = needleIcon,
                                         .moveBy =
                                             [](int c) {
                                                 return c <= 4 ? Vec2{12, 8} : Vec2{-8, 12};
                                             },
                                         .hintAt = {needleTool, {0, -100}},
                                         .burst = woundCut,
                                         .finished = toLaser});
    Step flapLine = kit::stitchStep(k, {.stitches = flap,
                                        .needle = needleTool,
                                        .icon = needleIcon,
                                        .moveBy =
                                            [](int) {
                                                return Vec2{12, 0};
                                            },
                                        .hintAt = {needleTool, {0, -100}},
                                        .burst = woundCut,
                                        .finished = toLaser});
    // The needle's taps are tap steps, which click as they are taken; the
    // stitch's own sound follows.
    woundLine.sound = "Tap Button.mp3";
    flapLine.sound = "Tap Button.mp3";
    return {
        traced(
            markerIcon, markerTool, {80, 80}, woundCut, woundMark, kWoundOutline,
            [this] {
                play(kWriting);
                woundMark->run(fadeIn(2));
            },
            [this] {
                success(flapMark->position());
                handOver(markerIcon, 0.5f, knifeIcon, 1, 1.5f);
            }),
        traced(
            knifeIcon, knifeTool, {75, 75}, woundCut, woundMark, kWoundOutline,
            [this] {
                play(kWriting);
                woundCut->run(fadeIn(2));
                woundMark->run(fadeOut(2));
            },
            [this] {
                success(skinFlap->position());
                handOver(knifeIcon, 0.5f, tweezersIcon, 1, 1.5f);
            }),
        {.tool = tweezersIcon,
         .held = tweezersTool,
         .heldAt = {-50, -50},
         .probeAt = {-100, -100},
         .target = woundCut,
         .hint = Move{kTrayPoint, woundMark},
         .onHit = &Surgery5::tweezersIn},
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, woundStitches[0]}),
        woundLine,
        kit::laserStep(k, {.icon = laserIcon,
                           .tool = laserTool,
                           .probe = {0, 160},
                           .cuts = {{woundCut, wound}},
                           .rub = kLaserRub,
                           .healed = [this] { success(woundCut->position()); },
                           .thenHome =
                               [this] {
                                   enterTray(pluckerIcon, 1);
                                   scheduleSetAllTouch(1.5f);
                               }}),
        traced(
            pluckerIcon, pluckerTool, kPluckerProbe, skinFlap, flapBed, kLayBack,
            [this] { skinFlap->run(animate(frames(kFlapFrames, 4, 1), 0.25)); },
            [this] {
                flapBed->setVisible(false);
                success(skinFlap->position());
                handOver(pluckerIcon, 0.5f, needleIcon, 1, 1.5f);
            }),
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, flapStitches[0]}),
        flapLine,
        kit::laserStep(k, {.icon = laserIcon,
                           .tool = laserTool,
                           .probe = {0, 160},
                           .cuts = {{skinFlap, flap}},
                           .rub = kLaserRub,
                           .healed = [this] { success(skinFlap->position()); },
                           // The last step: no icon comes and input stays closed.
                           .thenHome = [this] { healUnderTheClock(); }}),
    };
}

void Surgery5::tweezersIn() {
    tweezersTool->run(seq(moveTo(0.5, {506, 705}), call([this] {
                              woundPiece->setVisible(true);
                              woundCut->setTexture("ZEL_110620_S5ZC1SkinCut1.png");
                              // The tweezers take the piece away for good; their icon
                              // stays hidden.
                              Gen.ObjExitEffect(tweezersTool, 2, 0.5f, 1.5f, true);  // to the right
                              success(woundCut->position());
                              enterTray(needleIcon, 2);
                              scheduleSetAllTouch(2.5f);
                          })));
}

void Surgery5::healUnderTheClock() {
    run(seq(delay(1), call([this] {
                injury->run(seq(delay(0.5), fadeOut(5)));
                kit::runHealingClock(kit::of(*this));
            }),
            delay(kit::kHealingSeconds), call([this] { startLevelComplete(); })));
}
