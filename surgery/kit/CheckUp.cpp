/*
 * Builds the check-up's nodes as CheckUpTools selects them, and makes the thermometer and
 * stethoscope steps. In both steps an icon is dragged from the tray with its tool as the held
 * node, and onHit runs one timed sequence: tool to its rest, read-out, tool home, handOver. The
 * first hands over to stethoIcon and the second to bpIcon, so they are tied to that order.
 * buildCheckUp must run first, because the steps read the node pointers when they are made.
 */
#include "surgery/kit/CheckUp.hpp"

#include "surgery/kit/BloodPressure.hpp"
#include "surgery/kit/Injection.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

namespace kit {

using namespace engine;

namespace {

void buildIcons(Kit k, const CheckUpTools& tools) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.thermoIcon = l.sprite("thermoIcon", "ZEL_110620_S1TharmP.png", kOffScreen, 1);
    n.stethoIcon = l.sprite("stethoIcon", tools.stethoIcon, kOffScreen, 1);
    n.bpIcon = l.sprite("bpIcon", tools.bpIcon, kOffScreen, 1);
    if (tools.injection) {
        buildSyringeIcons(k);
    }
    // With Last::None neither branch runs and no icon is made. buildTools makes the same choice,
    // so a last icon and its tool exist together or not at all.
    if (tools.last == CheckUpTools::Last::Magnifier) {
        n.glassIcon = l.sprite("glassIcon", "ZEL_110620_S1MGlassP.png", kOffScreen, 1);
    } else if (tools.last == CheckUpTools::Last::XRay) {
        n.xrayIcon = l.sprite("xrayIcon", "ZEL_110620_S6XRayP.png", kOffScreen, 1);
    }
}

void buildTools(Kit k, const CheckUpTools& tools) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.thermoTool = l.sprite("thermoTool", "ZEL_110620_S1ThurmoU.png", kOffScreen, 5);
    n.thermoTool->setRotation(45);
    n.stethoTool = l.sprite("stethoTool", tools.stethoTool, kOffScreen, 5);
    // Positions now refer to a point near the tool's upper end, so a change here shifts where
    // s.rest and toolHome put it.
    n.stethoTool->setAnchorPoint({0.5f, 0.9f});
    if (tools.injection) {
        buildSyringeTool(k, "ZEL_110620_S1InjUAn1.png");
    }
    if (tools.last == CheckUpTools::Last::Magnifier) {
        n.glassTool = l.sprite("glassTool", "ZEL_110620_S1MGlassU.png", kOffScreen, 5);
    } else if (tools.last == CheckUpTools::Last::XRay) {
        n.xrayTool = l.sprite("xrayTool", "ZEL_110620_S6XRayUF.png", kOffScreen, 5);
        n.xrayPicture = l.sprite(n.xrayTool, "xrayPicture", "ZEL_110620_S6XRayU1.png",
                                 Gen.GetCenter(n.xrayTool), -5);
    }
}

void buildReadOuts(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.thermoMeter = Gen.GetVerticalProgress(&l, 1, "ZEL_110620_S1ThurmMtrB.png",
                                            "ZEL_110620_S1ThurmMtrF.png", kOffScreen);
    n.thermoMeter->setName("thermoMeter");
    n.heartBoard = l.sprite("heartBoard", "ZEL_110620_S1HrtBitB.png", kOffScreen);
    n.heartIcon = l.sprite(n.heartBoard, "heartIcon", "ZEL_110620_S1HrtBitHrt.png", {155, 85});
    n.heartFrame = l.sprite(n.heartBoard, "heartFrame", "ZEL_110620_S1HrtBitF.png",
                            Gen.GetCenter(n.heartBoard), 5);
    n.heartTrace =
        Gen.GetHorizontalProgress(n.heartBoard, 1, "ZEL_110620_S1HrtBitLine.png", {155, 175});
    n.heartTrace->setName("heartTrace");
}

}  // namespace

void buildCheckUp(Kit k, const CheckUpTools& tools) {
    buildIcons(k, tools);
    buildTools(k, tools);
    if (tools.meter) {
        buildMeter(k);
    }
    buildReadOuts(k);
    // Built whatever the flags say, as both pop-ups fade it. It shares z 5 with the tools before
    // it and the pop-ups after it, so only the order of these calls sets them apart.
    buildDimmer(k);
    if (tools.cuff) {
        buildCuffPopup(k);
    }
    if (tools.injection) {
        buildInjectionPopup(k);
    }
}

// The callbacks copy t, so its texture names outlast the caller's object. t.lip starts as null and
// is used without a check, so it must be set to a sprite that lives until the tool is home.
Step thermometerStep(Kit k, const Thermometer& t) {
    auto in = [k, t] {
        SurgeryLayer& l = k.layer;
        SharedNodes& n = k.n;
        Gen.ObjEntryEffect(n.thermoMeter, {665, 570}, 2, 0.5f, 0, true);
        n.thermoTool->run(
            seq(moveTo(0.5, t.rest), call([k, t] {
                    // The 3 s wait after this callback covers the 2 s fill with 1 s to spare. A
                    // draw of 76, say, fills the meter to 76.
                    const int reading = Director::instance().random().uniformInt(70, 80);
                    k.n.thermoMeter->run(easeBackOut(progressTo(2, static_cast<float>(reading))));
                    t.lip->setTexture(t.lipWhile);
                    Gen.ObjExitEffect(k.n.thermoMeter, 2, 0.5f, 3, true);
                }),
                delay(3), moveTo(0.5, l.toolHome), call([k, t] {
                    // Reached 4 s after the drop (0.5 + 3 + 0.5), so the mouth stays closed on the
                    // thermometer until the tool is back home.
                    t.lip->setTexture(t.lipAfter);
                    k.layer.success(t.burst);
                    SurgeryLayer::park(k.n.thermoTool);
                    k.layer.handOver(k.n.thermoIcon, 0.5f, k.n.stethoIcon, 1, 1.5f);
                })));
    };
    return {.tool = k.n.thermoIcon,
            .held = k.n.thermoTool,
            .heldAt = {50, 75},
            .probeAt = {140, 200},
            .target = Rect{345, 645, 100, 50},
            .hint = step::Move{kTrayPoint, {375, 660}},
            .onHit = in};
}

// The sequence lasts 7 s: 0.5 to the chest, 5 of reading, 1 of pause and 0.5 home. Only then is
// the tool parked and bpIcon handed the turn.
Step stethoscopeStep(Kit k, const Stethoscope& s) {
    auto in = [k, s] {
        SharedNodes& n = k.n;
        Gen.ObjEntryEffect(n.heartBoard, {155, 475}, 1, 0.5f, 0, true);
        n.stethoTool->run(seq(moveTo(0.5, s.rest), call([k] {
                                  // The heart beats with the buttons' press.
                                  k.n.heartIcon->run(
                                      repeat(SurgeryLayer::press(), SurgeryLayer::kEndless));
                                  // The trace needs 5 s to reach 100, the same as the delay that
                                  // follows, so the board starts to leave once the line is full.
                                  // Change the two together.
                                  k.n.heartTrace->run(progressTo(5, 100));
                                  k.layer.play("Common_HeartBeat.mp3");
                                  k.layer.play("Common_FlatLine.mp3");
                              }),
                              delay(5), call([k] {
                                  Gen.ObjExitEffect(k.n.heartBoard, 1, 0.5f, 0, true);
                                  // The press repeats without end, so the heart would go on
                                  // beating after the board has left if it were not stopped here.
                                  k.n.heartIcon->stopAllActions();
                                  k.layer.success({465, 570});
                              }),
                              delay(1), moveTo(0.5, k.layer.toolHome), call([k] {
                                  SurgeryLayer::park(k.n.stethoTool);
                                  k.layer.handOver(k.n.stethoIcon, 0.5f, k.n.bpIcon, 1, 1.5f);
                              })));
    };
    return {.tool = k.n.stethoIcon,
            .held = k.n.stethoTool,
            .probeAt = s.probe,
            .heldMaxY = s.maxY,
            .target = Rect{435, 460, 75, 75},
            .hint = step::Move{kTrayPoint, s.hintTo},
            .onHit = in};
}

}  // namespace kit
