/*
 * Builds the nodes of two blood-pressure readings and returns the step rows that play them. The
 * rows take node pointers while they are being made, so the build functions must run first, and
 * bpIcon and the dimmer, which are not made here, must exist as well. Each row's onHit starts
 * timed sequences on the nodes and returns at once; input stays closed meanwhile, so the scheduled
 * reopening has to match the length of the animation. The lambdas copy the Kit, which only refers
 * to the layer and the shared nodes, so both must outlive the sequences.
 */
#include "surgery/kit/BloodPressure.hpp"

#include "toolkit/GeneratorClass2.hpp"

namespace kit {

using namespace engine;
using step::Kind;

namespace {
constexpr const char* kDigitalFont = "fonts/HN_180520_digital-7.ttf";
// Where the pump stands once the pop-up is open: built at y -500 and raised by 500. A pump let go
// too early returns here.
constexpr Vec2 kPumpRest{610, 0};
// How long a reading stays before the pop-up closes or the meter leaves. countUp is not given this
// value, so changing it does not change the pace of the count.
constexpr float kReadingSeconds = 7;
}  // namespace

void buildCuffPopup(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.bpPopup = l.sprite("bpPopup", "ZEL_110620_S1BPPopBck.png", l.centre(), 5);
    // At scale 0 the pop-up and all its children are invisible until the first cuff step scales it
    // up. The pump is a child of the layer instead, so it neither scales with the pop-up nor needs
    // its coordinates.
    n.bpPopup->setScale(0);
    n.bpPanel = l.sprite(n.bpPopup, "bpPanel", "ZEL_110620_S1BPPop.png", Gen.GetCenter(n.bpPopup));
    n.bpPopupBtnOn = l.sprite(n.bpPopup, "bpPopupBtnOn", "ZEL_110620_S1BPPopBtnOn.png", {430, 595});
    n.bpPopupBtnOff =
        l.sprite(n.bpPopup, "bpPopupBtnOff", "ZEL_110620_S1BPPopBtnOff.png", {320, 595});
    n.bpPulseLine = l.sprite(n.bpPopup, "bpPulseLine", "ZEL_110620_S1BPPopLine.png", {380, 220});
    n.bpPulseLine->setVisible(false);
    n.bpPopupHigh = Gen.createLabel(n.bpPanel, "0", kDigitalFont, {125, 560}, 50, {0, 0, 0}, 1);
    n.bpPopupHigh->setName("bpPopupHigh");
    n.bpPopupLow = Gen.createLabel(n.bpPanel, "0", kDigitalFont, {235, 560}, 50, {0, 0, 0}, 1);
    n.bpPopupLow->setName("bpPopupLow");
    // The pump waits below the screen until the pop-up is open.
    n.bpPump = l.sprite("bpPump", "ZEL_110620_S1BPPopHand.png", {610, -500}, 5);
}

void buildMeter(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.bpDevice = l.sprite("bpDevice", "ZEL_110620_S2BPChkU.png", kOffScreen, 5);
    // The sensor the meter reads with hangs past its right edge, where the
    // tip probe tests while the meter is held; its lead runs under the body.
    n.bpDevice->addChild(Sprite::create("ZEL_110620_S2BPChkTip.png"), -1)->setPosition({420, 155});
    // The buttons are only pictures. The tap is tested against Meter::button in the layer's space,
    // so that box has to be adjusted whenever the resting point or these positions change.
    n.bpDeviceBtnOn =
        l.sprite(n.bpDevice, "bpDeviceBtnOn", "ZEL_110620_S2BPChkBtnOnn.png", {150, 105});
    n.bpDeviceBtnOff =
        l.sprite(n.bpDevice, "bpDeviceBtnOff", "ZEL_110620_S2BPChkBtnOff.png", {75, 105});
    n.bpDeviceHigh = Gen.createLabel(n.bpDevice, "0", kDigitalFont, {80, 180}, 35, {0, 0, 0}, 1);
    n.bpDeviceHigh->setName("bpDeviceHigh");
    n.bpDeviceLow = Gen.createLabel(n.bpDevice, "0", kDigitalFont, {150, 180}, 35, {0, 0, 0}, 1);
    n.bpDeviceLow->setName("bpDeviceLow");
}

std::vector<Step> cuffSteps(Kit k, Node* next) {
    auto open = [k] {
        SharedNodes& n = k.n;
        n.dimmer->run(fadeIn(1));
        n.bpIcon->run(SurgeryLayer::bounce());
        n.bpPopup->run(easeBackOut(scaleTo(0.5, 1.0f)));
        k.layer.play("ZoomIn2.mp3");
        // Waits 0.5 s for the pop-up to open, then rises for 0.5 s; the 1 s before input opens
        // covers both.
        n.bpPump->run(seq(delay(0.5), moveBy(0.5, {0, 500})));
        k.layer.scheduleSetAllTouch(1);
    };
    // By now the drag is done, so letting go does not send the pump back and it can settle on the
    // cuff.
    auto pumped = [k] {
        k.n.bpPump->run(
            seq(moveTo(0.5, {390, -5}), call([k] {
                    // Two rounds of 1 s up and 1 s down take 4 s, the same time input stays
                    // closed, and leave the line where it started for a further run.
                    k.n.bpPulseLine->run(seq(
                        show(), repeat(seq(moveBy(1, {0, 60}), moveBy(1, {0, -60})), 2), hide()));
                    k.layer.scheduleSetAllTouch(4);
                    k.layer.success({385, 275});
                })));
    };
    auto close = [k, next] {
        SharedNodes& n = k.n;
        n.bpPopup->run(easeBackIn(scaleTo(0.5, 0.0f)));
        k.layer.play("ZoomOut1.mp3");
        n.bpPump->run(seq(delay(0.5), moveBy(0.5, {0, -600})));
        k.layer.success({435, 460});
        k.layer.handOver(n.bpIcon, 1, next, 1.5f, 2);
    };
    auto start = [k, close] {
        SurgeryLayer::countUp(k.n.bpPopupHigh, 120);
        SurgeryLayer::countUp(k.n.bpPopupLow, 80);
        // The dimmer doubles as the timer: its sequence waits out the reading, closes the pop-up
        // and only then fades out.
        k.n.dimmer->run(seq(delay(kReadingSeconds), call(close), fadeOut(1)));
    };
    // The pump's probe sits 350 above the finger: a finger at (400, 0) puts it at (400, 350),
    // inside the cuff's box of x 385 to 435 and y 275 to 375.
    return {
        {.kind = Kind::Tap, .target = k.n.bpIcon, .hint = step::Tap{kTrayPoint}, .onHit = open},
        {.kind = Kind::ObjectDrag,
         .tool = k.n.bpPump,
         .probeAt = {0, 350},
         .heldMaxY = 200,
         .target = Rect{385, 275, 50, 100},
         .hint = step::Move{{630, 25}, {385, 275}},
         .returnTo = kPumpRest,
         .onHit = pumped},
        {.kind = Kind::Tap,
         .target = Rect{405, 590, 100, 100},
         .hint = step::Tap{{440, 620}},
         .onHit = start},
    };
}

std::vector<Step> meterSteps(Kit k, const Meter& m, Node* next) {
    auto placed = [k, m] {
        k.n.bpDevice->run(seq(moveTo(0.5, m.rest), call([k] {
                                  k.layer.scheduleSetAllTouch(1);
                                  k.layer.success({385, 275});
                              })));
    };
    // The number of the last step is worked out at the tap, because the current step may have
    // changed when the meter returns. In an examination the tap is step 3, so the scripted row is
    // step 4; that row must directly follow the tap.
    auto start = [k, m, next] {
        SharedNodes& n = k.n;
        // The last step is no input of the player's: the meter's return ends it.
        const int last = k.layer.currentStep().number + 1;
        SurgeryLayer::countUp(n.bpDeviceHigh, 120);
        SurgeryLayer::countUp(n.bpDeviceLow, 80);
        // toolHome still holds the place of bpIcon from the drag, as a tap does not change it.
        n.bpDevice->run(
            seq(delay(kReadingSeconds), moveTo(0.5, k.layer.toolHome), call([k, m, next, last] {
                    // Without a scripted row, the number in last belongs to whatever step follows
                    // this group, so it must not be marked.
                    if (m.scripted) {
                        k.layer.done[last] = true;
                    }
                    k.layer.success({378, 408});
                    SurgeryLayer::park(k.n.bpDevice);
                    k.layer.handOver(k.n.bpIcon, 1, next, 1.5f, 2);
                })));
    };
    std::vector<Step> rows{
        {.tool = k.n.bpIcon,
         .held = k.n.bpDevice,
         .probeAt = {250, 25},
         .target = m.drop,
         .hint = step::Move{kTrayPoint, m.hintTo},
         .onHit = placed},
        {.kind = Kind::Tap, .target = m.button, .hint = step::Tap{m.tapAt}, .onHit = start},
    };
    // Keeps later rows closed while the meter reads and travels, since openStep stops at this row
    // until it is done.
    if (m.scripted) {
        rows.push_back({.kind = Kind::Scripted});
    }
    return rows;
}

}  // namespace kit
