/*
 * Covers filling a syringe in a pop-up and giving the injection with it. The pop-up steps drag a
 * bottle and then an empty syringe into place, and a tap fills it. At the end fill shows
 * filledSyringeIcon in the tray, which is the icon injectionStep drags. The two halves meet only
 * in the shared nodes, so the build functions must run before the steps are made.
 */
#include "surgery/kit/Injection.hpp"

#include "toolkit/GeneratorClass2.hpp"

namespace kit {

using namespace engine;
using step::Kind;

namespace {
constexpr Vec2 kBottleStart{195, 295};
}  // namespace

// The filled icon is placed at the tray point from the start and only hidden, so fill can swap the
// two icons by visibility alone, with no move.
void buildSyringeIcons(Kit k) {
    SurgeryLayer& l = k.layer;
    k.n.syringeIcon = l.sprite("syringeIcon", "ZEL_110620_S1Injection2P.png", kOffScreen, 1);
    k.n.filledSyringeIcon =
        l.sprite("filledSyringeIcon", "ZEL_110620_S1Injection1P.png", kTrayPoint, 1);
    k.n.filledSyringeIcon->setVisible(false);
}

void buildSyringeTool(Kit k, const std::string& image, float rotation) {
    k.n.syringeTool = k.layer.sprite("syringeTool", image, kOffScreen, 5);
    k.n.syringeTool->setRotation(rotation);
}

// Starts fully transparent, so it is not seen until a fadeIn runs on it. The injection pop-up, the
// cuff pop-up and the healing clock share this one node, so it has to exist before any of them
// starts.
void buildDimmer(Kit k) {
    k.n.dimmer = k.layer.sprite("dimmer", "BlackBg.png", k.layer.centre(), 5);
    k.n.dimmer->setOpacity(0);
}

// The pop-up starts with just the two shadows showing where things go. Its own bottle and syringe
// are hidden until the dragged copies arrive. The bottle is split into back, liquid and front at
// one position, with the syringe created between back and liquid.
void buildInjectionPopup(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.injPopup = l.sprite("injPopup", "ZEL_110620_S1InjPopBack.png", l.centre(), 5);
    n.injPopup->setScale(0);
    auto inPopup = [&l, &n](const char* name, const char* file, Vec2 at, bool shown) {
        Sprite* s = l.sprite(n.injPopup, name, file, at);
        s->setVisible(shown);
        return s;
    };
    n.injBottleShadow =
        inPopup("injBottleShadow", "ZEL_110620_S1InjPopBottleShd.png", {358, 700}, true);
    n.injSyringeShadow =
        inPopup("injSyringeShadow", "ZEL_110620_S1InjPopInjShd.png", {358, 380}, true);
    n.injBottleBack = inPopup("injBottleBack", "ZEL_110620_S1InjPopBtlB.png", {358, 700}, false);
    // Built 50 below its shadow at y 380. The moveBy of 50 in fill lifts it from 330 to 380, up to
    // the bottle.
    n.injSyringe = inPopup("injSyringe", "ZEL_110620_S1InjPopInjAn1.png", {358, 330}, false);
    n.injBottleLiquid =
        inPopup("injBottleLiquid", "ZEL_110620_S1InjPopBtlAn1.png", {358, 700}, false);
    n.injBottleFront = inPopup("injBottleFront", "ZEL_110620_S1InjPopBtlF.png", {358, 700}, false);
    n.dragBottle = l.sprite("dragBottle", "ZEL_110620_S1InjPopBtlB.png", kOffScreen, 5);
    // The bottle comes in turned by 180 degrees; bottleIn turns it by another 180, so it lands at
    // the angle of the pop-up's own bottle. The dragged nodes belong to the layer, not the pop-up,
    // so their coordinates are not comparable with those of the inner parts.
    n.dragBottle->setRotation(180);
    n.dragBottleLiquid = l.sprite(n.dragBottle, "dragBottleLiquid", "ZEL_110620_S1InjPopBtlAn1.png",
                                  Gen.GetCenter(n.dragBottle), -1);
    n.dragSyringe = l.sprite("dragSyringe", "ZEL_110620_S1InjPopInjAn1.png", kOffScreen, 5);
}

// Gives four rows that must stay in this order: open, bottle, syringe, fill. Each callback
// prepares what the next row needs, such as the drag syringe, which enters only when the bottle is
// in.
std::vector<Step> injectionPopupSteps(Kit k) {
    auto open = [k] {
        SharedNodes& n = k.n;
        n.syringeIcon->run(SurgeryLayer::bounce());
        Gen.ObjEntryEffect(n.dragBottle, kBottleStart, 4, 0.5f, 0.5f, true);
        n.injPopup->run(easeBackOut(scaleTo(0.5, 1.0f)));
        k.layer.play("ZoomIn2.mp3");
        k.layer.scheduleSetAllTouch(1);
        n.dimmer->run(fadeIn(1));
    };
    auto bottleIn = [k] {
        k.n.dragBottle->run(seq(spawn(moveTo(0.5, {382, 750}), rotateBy(0.5, 180)), call([k] {
                                    SharedNodes& n = k.n;
                                    // The pop-up's own bottle appears in the same callback that
                                    // parks the dragged one, so the change of nodes is not seen as
                                    // a gap. The parts inside the pop-up will also shrink with it
                                    // at the end, which the dragged copy would not.
                                    n.injBottleBack->setVisible(true);
                                    n.injBottleFront->setVisible(true);
                                    n.injBottleLiquid->setVisible(true);
                                    k.layer.success({382, 750});
                                    SurgeryLayer::park(n.dragBottle);
                                    // The syringe enters at the spot the bottle came from, so the
                                    // bottle has to be in place first or the two would overlap.
                                    Gen.ObjEntryEffect(n.dragSyringe, kBottleStart, 4, 0.5f, 0.5f,
                                                       true);
                                    n.injBottleShadow->setVisible(false);
                                    k.layer.scheduleSetAllTouch(1);
                                })));
    };
    auto syringeIn = [k] {
        k.n.dragSyringe->run(seq(moveTo(0.5, {383, 378}), call([k] {
                                     SharedNodes& n = k.n;
                                     n.injSyringeShadow->setVisible(false);
                                     SurgeryLayer::park(n.dragSyringe);
                                     k.layer.success({385, 400});
                                     n.injSyringe->setVisible(true);
                                     k.layer.scheduleSetAllTouch(1);
                                 })));
    };
    auto fill = [k] {
        k.n.injSyringe->run(seq(
            moveBy(0.5, {0, 50}), call([k] {
                SharedNodes& n = k.n;
                k.layer.play("Common_InjectionSnd.mp3");
                // The frames start at 2 because image 1 is the one the sprite was built with. The
                // same holds for the syringe below.
                n.injBottleLiquid->run(
                    animate(SurgeryLayer::frames("ZEL_110620_S1InjPopBtlAn%i.png", 2, 3), 0.35));
                // This is a second action on the syringe, running beside the outer sequence. The
                // outer delay of 2 s therefore counts from the start of the filling, and the
                // pop-up closes 2.5 s after the tap.
                n.injSyringe->run(
                    seq(animate(SurgeryLayer::frames("ZEL_110620_S1InjPopInjAn%i.png", 2, 4), 0.25),
                        call([k] {
                            k.layer.success({355, 305});
                        })));
            }),
            delay(2), call([k] {
                SharedNodes& n = k.n;
                // The filled syringe takes the empty one's place in the tray.
                n.syringeIcon->setVisible(false);
                n.filledSyringeIcon->setVisible(true);
                n.dimmer->run(fadeOut(1));
                k.layer.scheduleSetAllTouch(1);
                n.injPopup->run(easeBackIn(scaleTo(0.5, 0.0f)));
                k.layer.play("ZoomOut1.mp3");
            })));
    };
    return {
        {.kind = Kind::Tap,
         .target = k.n.syringeIcon,
         .hint = step::Tap{kTrayPoint},
         .onHit = open},
        {.kind = Kind::ObjectDrag,
         .tool = k.n.dragBottle,
         .target = Rect{335, 710, 100, 100},
         .hint = step::Move{kBottleStart, {385, 760}},
         .returnTo = kBottleStart,
         .onHit = bottleIn},
        {.kind = Kind::ObjectDrag,
         .tool = k.n.dragSyringe,
         .target = Rect{335, 350, 100, 100},
         .hint = step::Move{kBottleStart, {385, 400}},
         .returnTo = kBottleStart,
         .onHit = syringeIn},
        {.kind = Kind::Tap,
         .target = Rect{355, 305, 75, 200},
         .hint = step::Tap{{385, 400}},
         .onHit = fill},
    };
}

// shot is taken by value and copied into the callbacks, so its strings and functions last until
// the tool is back. The tool arrives at 0.5 s, holds for 1.5 s and is home at 2.5 s.
Step injectionStep(Kit k, Injection shot) {
    auto in = [k, shot] {
        k.n.syringeTool->run(
            seq(moveTo(0.5, shot.rest), call([k, shot] {
                    k.layer.play("Common_InjectionSnd.mp3");
                    // The frames run as an action of their own beside the 1.5 s hold. A larger
                    // lastFrame does not put off the return; it only lets the frames and the
                    // success burst run on into it.
                    k.n.syringeTool->run(seq(
                        animate(SurgeryLayer::frames(shot.frames.c_str(), 2, shot.lastFrame), 0.25),
                        call([k, shot] { k.layer.success(shot.burst); })));
                    // An injection without a wince leaves the face alone. With one, both lip and
                    // brow are used unchecked, so both must be set.
                    if (shot.wince) {
                        shot.wince->lip->setTexture(shot.wince->lipHurt);
                        shot.wince->brow->setTexture(shot.wince->browHurt);
                    }
                    if (shot.alsoWhenIn) {
                        shot.alsoWhenIn();
                    }
                }),
                delay(1.5), moveTo(0.5, k.layer.toolHome), call([k, shot] {
                    if (shot.wince) {
                        shot.wince->lip->setTexture(shot.wince->lipCalm);
                        shot.wince->brow->setTexture(shot.wince->browCalm);
                    }
                    SurgeryLayer::park(k.n.syringeTool);
                    // Called last, when the tool is parked and the face is calm again. Nothing
                    // else here brings up a next tool, so a surgery that goes on from the
                    // injection does it in thenBack; an empty one is skipped.
                    if (shot.thenBack) {
                        shot.thenBack();
                    }
                })));
    };
    return {.tool = k.n.filledSyringeIcon,
            .held = k.n.syringeTool,
            .probeAt = shot.probe,
            .target = shot.target,
            .hint = step::Move{kTrayPoint, shot.hintTo},
            .onHit = in};
}

}  // namespace kit
