// Surgery 3, stage 2: the twenty steps of the close-up. The injection is
// filled and given, the iodine poured and rubbed in with cotton; then steps
// 7 to 14 are played once for each wound site, the upper one first (steps 8
// and 9, 12 and 13 as pairs): incision, draining into a dish, the outline,
// the cut along it, the skin lifted out onto a second dish and the wound
// closed. Last come five stitches per site and the laser over both closed
// wounds.
#include "surgery/Surgery3.hpp"
#include "surgery/kit/Injection.hpp"
#include "surgery/kit/Laser.hpp"
#include "surgery/kit/Stitches.hpp"
#include "surgery/kit/Treatment.hpp"
#include "toolkit/GeneratorClass2.hpp"

using namespace engine;
using step::Kind;
using step::Move;
using step::Spot;
using step::Tap;

namespace {

// Where the tools go at each wound site; the paths are the tool's own
// positions, its tip running 150 left of and 150 above them.
struct SitePoints {
    Vec2 knife;     // the incision
    // Unlike the knife and marker, the syringe has its tip 150 below its position: {349, 858} puts
    // it at {199, 708}, close to the knife's tip at {215, 685}.
    Vec2 drain;     // the syringe in the incision
    Vec2 tweezers;  // lifting the cut-out skin
    // The first and last points are the same at both sites, so the tool ends its round where it
    // began. The cut below is closed in the same way.
    Vec2 outline[5];
    Vec2 cut[5];
};
// Indexed by stitchIndex - 1: entry 0 is the upper site, entry 1 the lower. The callbacks read it
// unchecked, so stitchIndex must be 1 or 2 whenever one of them starts.
constexpr SitePoints kSites[2] = {
    {{365, 535},
     {349, 858},
     {545, 850},
     {{359, 622}, {466, 691}, {628, 595}, {480, 640}, {359, 622}},
     {{376, 592}, {500, 652}, {641, 569}, {501, 606}, {376, 592}}},
    {{335, 405},
     {319, 726},
     {545, 547},
     {{360, 389}, {462, 353}, {603, 361}, {474, 302}, {360, 389}},
     {{382, 345}, {481, 318}, {606, 314}, {472, 265}, {382, 345}}},
};
constexpr Vec2 kIodineAt{350, 200};  // the tall bottle stands above the tray point
// Shared by the blood dish and the skin dish. They can use one place because drainOut sends the
// first away before skinLifted brings in the second.
constexpr Vec2 kDishAt{200, 100};
// With the tip 150 left and 150 below, this puts it at {195, 112}, just over the dish at {200,
// 100}.
constexpr Vec2 kDrainEmpty{345, 262};
constexpr Vec2 kSkinDropped{394, 207};
constexpr Vec2 kStitchMove{23, 40};

// The first point is only the start, so five points give four legs. At 0.5 each they add up to 2,
// the length of the fades that outlineIn and cutIn run beside the trace; change one and the other
// has to follow.
kit::Path along(const Vec2 (&points)[5]) {
    kit::Path path{.start = points[0]};
    for (int i = 1; i < 5; ++i) {
        path.legs.push_back({points[i], 0.5f});
    }
    return path;
}

}  // namespace

// The order of the three parts fixes the step numbers: 7 + 8 + 5 steps, numbered 0 to 19. The
// callbacks pass literal numbers to lastSiteDone and to done[], so a step added or removed before
// step 14 means changing those as well.
void Surgery3::setCloseUpSteps() {
    setSteps(kit::table(preparationSteps(), siteSteps(), closingSteps()));
}

// Steps 0 to 6: the injection pop-up, the injection, the iodine and the cotton.
std::vector<step::Step> Surgery3::preparationSteps() {
    const kit::Kit k = kit::of(*this);
    // The injection's target box is centred on its hint, 160 + 50 = 210 and 645 + 50 = 695, and at
    // its rest the needle's tip is at {340 - 150, 835 - 150} = {190, 685}, inside that box. Move
    // one of these values and the others must move with it.
    return kit::table(
        kit::injectionPopupSteps(k),
        kit::injectionStep(
            k,
            {.probe = {-150, -150},
             .target = {160, 645, 100, 100},
             .hintTo = {210, 695},
             .rest = {340, 835},
             .burst = {310, 705},
             .thenBack = [this] { handOver(syringeIcon, 0.5f, iodineIcon, 1, 1.5f, kIodineAt); }}),
        step::Step{.tool = iodineIcon,
                   .held = iodineTool,
                   .probeAt = {0, 150},
                   .target = iodineStain,
                   // The hand starts at the tray point, inside the tall bottle's box.
                   .hint = Move{kTrayPoint, iodineStain},
                   .onHit = &Surgery3::iodineIn},
        kit::cottonRubStep(k, iodineStain, knifeIcon));
}

// Steps 7 to 14, played for the site stitchIndex names.
std::vector<step::Step> Surgery3::siteSteps() {
    // These are lambdas, not sprites, because the table is built once but played for two sites.
    // Calling atSite here would tie both rounds to the site current at build time.
    auto eyeCut = [this] { return atSite(eyeCut1, eyeCut2); };
    auto markLine = [this] { return atSite(markLine1, markLine2); };
    auto scarFront = [this] { return atSite(scarFront1, scarFront2); };
    // Puts off reading the position until the hint needs it. The lookup is captured by value since
    // the steps outlive this function's locals.
    auto at = [](auto site) { return Spot([site] { return site()->position(); }); };
    const step::Target cut(std::function<Node*()>{eyeCut});
    const step::Target line(std::function<Node*()>{markLine});
    // Serves both the lifting and the closing tap. By the tap skinLifted has hidden this sprite,
    // but it still marks the place.
    const step::Target skin(std::function<Node*()>{scarFront});
    const Vec2 tipUpLeft{-150, 150}, tipDownLeft{-150, -150};
    const Vec2 tweezersHeld{-100, -50}, tweezersTips{-280, -70};
    // The entries are steps 7 to 14 in order. The two ObjectDrag entries have no tray icon to
    // start from: they rely on the step before leaving its tool standing at the wound.
    return {
        {.tool = knifeIcon,
         .held = knifeTool,
         .probeAt = tipUpLeft,
         .target = cut,
         .hint = Move{kTrayPoint, at(eyeCut)},
         .onHit = &Surgery3::knifeIn},
        {.tool = syringeIcon,
         .held = syringeTool,
         .probeAt = tipDownLeft,
         .target = cut,
         .hint = Move{kTrayPoint, at(eyeCut)},
         .onHit = &Surgery3::drainIn},
        // The syringe is taken again where it stands in the incision.
        {.kind = Kind::ObjectDrag,
         .tool = syringeTool,
         .probeAt = tipDownLeft,
         .target = bloodDish,
         .hint = Move{syringeTool, bloodDish},
         .onHit = &Surgery3::drainOut},
        {.tool = markerIcon,
         .held = markerTool,
         .probeAt = tipUpLeft,
         .target = line,
         .hint = Move{kTrayPoint, at(markLine)},
         .onHit = &Surgery3::outlineIn},
        {.tool = knifeIcon,
         .held = knifeTool,
         .probeAt = tipUpLeft,
         .target = line,
         .hint = Move{kTrayPoint, at(markLine)},
         .onHit = &Surgery3::cutIn},
        {.tool = tweezersIcon,
         .held = tweezersTool,
         .heldAt = tweezersHeld,
         .probeAt = tweezersTips,
         .target = skin,
         .hint = Move{kTrayPoint, at(markLine)},
         .onHit = &Surgery3::skinLifted},
        // The tweezers are taken again where they hold the skin.
        {.kind = Kind::ObjectDrag,
         .tool = tweezersTool,
         .heldAt = tweezersHeld,
         .probeAt = tweezersTips,
         .target = skinDish,
         .hint = Move{tweezersTool, skinDish},
         .onHit = &Surgery3::skinDropped},
        // A tap on the cut-out skin's place closes the wound; the first tap
        // closes the upper site and sets no flag.
        {.kind = Kind::RepeatedTap,
         .target = skin,
         .sound = "Tap Button.mp3",
         .hint = Tap{at(scarFront)},
         .onHit = &Surgery3::woundClosed},
    };
}

// Steps 15 to 19: the needle and five stitches at each site, then the laser.
std::vector<step::Step> Surgery3::closingSteps() {
    const kit::Kit k = kit::of(*this);
    // Copies the five pointers, so the stitches must already exist when the table is built. The
    // same lists go to the stitching and, later, to the laser.
    const std::vector<Sprite*> upper(stitches1, stitches1 + 5);
    const std::vector<Sprite*> lower(stitches2, stitches2 + 5);
    auto stitchMove = [](int) { return kStitchMove; };
    return kit::table(
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, stitches1[0]}),
        kit::stitchStep(k, {.stitches = upper,
                            .needle = needleTool,
                            .icon = needleIcon,
                            .moveBy = stitchMove,
                            .hintAt = {needleTool, {0, -100}},
                            .burst = scarClosed1,
                            // The needle is taken again for the lower site.
                            .finished = [this] { scheduleSetAllTouch(0.5f); }}),
        kit::needleStep(k, {needleIcon, needleTool, {0, 100}, stitches2[0]}),
        kit::stitchStep(k, {.stitches = lower,
                            .needle = needleTool,
                            .icon = needleIcon,
                            .moveBy = stitchMove,
                            // The needle hangs from the stitch it rests on, whose point is
                            // the top edge of its box: the hand points a touch below it.
                            .hintAt = Spot([this] {
                                // Here stitchIndex counts stitches, not wound sites. It must be at
                                // least 1 when the hint is worked out: 3, for example, picks
                                // stitches2[2].
                                return stitches2[stitchIndex - 1]->position() - Vec2{0, 2};
                            }),
                            .burst = scarClosed2,
                            .finished =
                                [this] {
                                    handOver(needleIcon, 0.5f, laserIcon, 1, 1.5f);
                                    progressIn(1, true);
                                }}),
        kit::laserStep(
            k, {.icon = laserIcon,
                .tool = laserTool,
                .probe = {0, 275},
                .cuts = {{scarClosed1, upper}, {scarClosed2, lower}},
                .rub = {.opacityStep = -5,
                        .progressStep = 1,
                        .alsoFade = {{injury, -2}},
                        .until = step::opacityBelow(6)},
                .healed =
                    [this] {
                        success(injury->position());
                        // Fading alone would not clear it. Fifty moves of -5 take an opaque closed
                        // wound from 255 to 5, below the limit of 6; at -2 a move, two wounds take
                        // 200 off the injury and leave 55.
                        injury->setVisible(false);
                    },
                .thenHome = [this] { run(seq(delay(1), call([this] { nextStage(); }))); }}));
}

void Surgery3::iodineIn() {
    // The stain grows by an action of its own, which this sequence does not wait for. The delay of
    // 2 covers its 1.5, so the stain has its full size before the bottle goes back.
    iodineTool->run(seq(spawn(moveTo(0.5, {550, 900}), rotateTo(0.5, -105)), call([this] {
                            iodineStain->setVisible(true);
                            iodineStain->run(scaleTo(1.5, 0.5f));
                        }),
                        delay(2), spawn(moveTo(0.5, toolHome), rotateTo(0.5, 0)), call([this] {
                            // Emptied before progressIn shows the bar, so the cotton's rubbing
                            // starts from nothing.
                            progressBar->setPercentage(0);
                            success(iodineStain->position());
                            park(iodineTool);
                            handOver(iodineIcon, 0.5f, cottonIcon, 1, 1.5f);
                            progressIn(1);
                        })));
}

void Surgery3::knifeIn() {
    const SitePoints& site = kSites[stitchIndex - 1];
    // Looked up once and captured, so the later callbacks keep to this site's sprite whatever
    // happens to stitchIndex meanwhile.
    Sprite* cut = atSite(eyeCut1, eyeCut2);
    // The cut fades in for 2 while the knife rocks: four turns of 0.5, each +5 undone by a -5, so
    // the knife ends at the angle it began with.
    knifeTool->run(seq(moveTo(0.5, site.knife), call([cut] { cut->run(fadeIn(2)); }),
                       repeat(seq(rotateBy(0.5, 5), rotateBy(0.5, -5)), 2), moveTo(0.5, toolHome),
                       place(kOffScreen), call([this, cut] {
                           knifeIcon->setVisible(true);
                           success(cut->position());
                           // When this is false nothing is handed over, and the knife's icon stays
                           // in the tray for the other site.
                           if (lastSiteDone({7})) {
                               handOver(knifeIcon, 0.5f, syringeIcon, 1, 1.5f);
                           }
                       })));
}

void Surgery3::drainIn() {
    const SitePoints& site = kSites[stitchIndex - 1];
    Sprite* cut = atSite(eyeCut1, eyeCut2);
    // There is no way home in this sequence: the syringe must stay in the incision, where the next
    // step picks it up. For the same reason lastSiteDone is left to drainOut.
    syringeTool->run(seq(moveTo(0.5, site.drain), call([this, cut] {
                             play("Common_InjectionSnd.mp3");
                             syringeTool->run(
                                 animate(frames("ZEL_110620_S1InjUAn%i.png", 3, 1), 0.25));
                             cut->run(fadeOut(1));
                         }),
                         delay(1), call([this, cut] {
                             // drainOut leaves the fill at full scale, so without this the dish
                             // would come in already full at the second site.
                             bloodDishFill->setScale(0);
                             success(cut->position());
                             Gen.ObjEntryEffect(bloodDish, kDishAt, 1, 0.5f, 1, true);
                             scheduleSetAllTouch(1.5f);
                         })));
}

void Surgery3::drainOut() {
    Sprite* cut = atSite(eyeCut1, eyeCut2);
    // The syringe returns to its icon's position, read now as the sequence is built, so the hidden
    // icon must still be standing in its tray place.
    syringeTool->run(
        seq(moveTo(0.5, kDrainEmpty), call([this] {
                play("Common_InjectionSnd.mp3");
                syringeTool->run(animate(frames("ZEL_110620_S1InjUAn%i.png", 2, 4), 0.25));
                Gen.ObjExitEffect(bloodDish, 1, 0.5f, 1.5f, true);
                // Runs beside the syringe's sequence and takes 0.25 + 0.75 = 1, well within the
                // delay of 2 that holds the syringe over the dish.
                bloodDishFill->run(seq(delay(0.25), scaleTo(0.75, 1.0f)));
            }),
            delay(2), moveTo(0.5, syringeIcon->position()), place(kOffScreen), call([this, cut] {
                syringeIcon->setVisible(true);
                success(cut->position());
                // Both numbers are passed because draining in and emptying out are repeated
                // together for the second site.
                if (lastSiteDone({8, 9})) {
                    // Both sites drained: the swelling is down (one image
                    // serves both patients).
                    injury->setTexture("ZEL_110620_S3C1EyeInjuryOpen.png");
                    handOver(syringeIcon, 0.5f, markerIcon, 1, 1.5f);
                }
            })));
}

void Surgery3::outlineIn() {
    const SitePoints& site = kSites[stitchIndex - 1];
    Sprite* line = atSite(markLine1, markLine2);
    // The first callback runs beside the trace, the second finishes the step once the tool is
    // done.
    kit::trace(
        kit::of(*this), markerTool, along(site.outline),
        [this, line] {
            line->run(fadeIn(2));
            play("Common_WritingSnd.mp3");
        },
        [this, line] {
            markerIcon->setVisible(true);
            success(line->position());
            if (lastSiteDone({10})) {
                handOver(markerIcon, 0.5f, knifeIcon, 1, 1.5f);
            }
        });
}

void Surgery3::cutIn() {
    const SitePoints& site = kSites[stitchIndex - 1];
    Sprite* line = atSite(markLine1, markLine2);
    Sprite* front = atSite(scarFront1, scarFront2);
    Sprite* back = atSite(scarBack1, scarBack2);
    kit::trace(
        kit::of(*this), knifeTool, along(site.cut),
        [this, line, front, back] {
            // The drawn line goes over the same 2 in which the cut skin and the wound behind it
            // appear, so one turns into the other under the knife.
            line->run(fadeOut(2));
            front->run(fadeIn(2));
            back->run(fadeIn(2));
            play("Common_WritingSnd.mp3");
        },
        [this, line] {
            knifeIcon->setVisible(true);
            success(line->position());
            if (lastSiteDone({11})) {
                handOver(knifeIcon, 0.5f, tweezersIcon, 1, 1.5f);
            }
        });
}

void Surgery3::skinLifted() {
    const SitePoints& site = kSites[stitchIndex - 1];
    Sprite* front = atSite(scarFront1, scarFront2);
    tweezersTool->run(seq(moveTo(0.5, site.tweezers), call([this, front] {
                              tweezersTool->setTexture("ZEL_110620_S3TwizzerU2.png");
                              // At the second site the dish would otherwise come in still holding
                              // the first site's skin, which skinDropped made visible.
                              dishSkin->setVisible(false);
                              // The piece in the tweezers replaces the skin on the face in the
                              // same callback, so the skin is never seen twice or missing.
                              // skinDropped makes the reverse swap with dishSkin.
                              woundPiece->setVisible(true);
                              front->setVisible(false);
                              success(front->position());
                              play("Common_PluckerSnd.mp3");
                              Gen.ObjEntryEffect(skinDish, kDishAt, 1, 0.5f, 1, true);
                              scheduleSetAllTouch(1.5f);
                          })));
}

void Surgery3::skinDropped() {
    tweezersTool->run(seq(moveTo(0.5, kSkinDropped), call([this] {
                              dishSkin->setVisible(true);
                              Gen.ObjExitEffect(skinDish, 1, 0.5f, 1.5f, true);
                              tweezersTool->setTexture("ZEL_110620_S3TwizzerU1.png");
                              success(skinDish->position());
                              woundPiece->setVisible(false);
                              play("Common_PluckerSnd.mp3");
                          }),
                          delay(2), moveTo(0.5, tweezersIcon->position()), place(kOffScreen),
                          call([this] {
                              tweezersIcon->setVisible(true);
                              // Tested before lastSiteDone is called, so stitchIndex still names
                              // the site just finished. woundPiece is hidden by now, and its
                              // turning over is not seen.
                              if (stitchIndex == 1) {
                                  // The lower site's skin is the upper one's turned over.
                                  dishSkin->setFlippedY(true);
                                  woundPiece->setFlippedY(true);
                                  // Flipping mirrors the image but leaves the sprite's position
                                  // alone, so the height is set separately.
                                  woundPiece->setPositionY(25);
                              }
                              if (lastSiteDone({12, 13})) {
                                  // No tool follows the tweezers, as the next step is a tap on the
                                  // wound itself.
                                  handOver(tweezersIcon, 0.5f, nullptr, 0, 1);
                              }
                          })));
}

void Surgery3::woundClosed() {
    atSite(scarClosed1, scarClosed2)->setVisible(true);
    atSite(scarBack1, scarBack2)->setVisible(false);
    // The skin sprite is hidden, yet its position still gives the place for the success effect.
    success(atSite(scarFront1, scarFront2)->position());
    if (lastSiteDone({14})) {
        enterTray(needleIcon, 1);
        // Set only once both wounds are closed. Setting it at the first tap would end the step
        // with the lower wound still open.
        done[14] = true;
        scheduleSetAllTouch(1.5f);
    }
}
