// Surgery 1, stage 1: the check-up on the chair. Thermometer, stethoscope,
// the blood-pressure cuff in a pop-up, an injection filled from a bottle in a
// second pop-up, the injection itself and the magnifier that leads to the
// close-up.
#include "app/Globals.hpp"
#include "surgery/Surgery1.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

using namespace engine;
using step::Kind;

namespace {
constexpr const char* kDigitalFont = "fonts/HN_180520_digital-7.ttf";
constexpr Vec2 kPopupBottleStart{195, 295};
constexpr Vec2 kPumpRest{610, 0};
}  // namespace

void Surgery1::buildCheckUp() {
    const Vec2 c = centre();
    chair = sprite("chair", "ZEL_110620_S1Chair.png", c);
    body = sprite("body", patient("ZEL_110620_S1Char%iBody.png"), c);
    eyeLash = sprite("eyeLash", patient("ZEL_110620_S1Char%iEyeLash.png"), c);
    eyeWhite = sprite("eyeWhite", patient("ZEL_110620_S1Char%iEyeWhite.png"), c);
    injury = sprite("injury", patient("ZEL_110620_S1Char%iInjury.png"), c);
    eyeBall = sprite("eyeBall", patient("ZEL_110620_S1Char%iEyeBall1.png"), c);
    eyeBlink = sprite("eyeBlink", patient("ZEL_110620_S1Char%iEyeEB.png"), {370, 765});
    eyeBrow = sprite("eyeBrow", patient("ZEL_110620_S1Char%iEyeBrow1.png"), c);
    hair = sprite("hair", patient("ZEL_110620_S1Char%iHair.png"), c);
    lip = sprite("lip", patient("ZEL_110620_S1Char%iLip4.png"), c);
    buildCheckUpTools();
    buildBloodPressurePopup();
    buildInjectionPopup();

    blink();
    eyeLash->run(repeat(seq(show(), delay(0.75), hide(), delay(0.25)), kEndless));
    setCheckUpSteps();
    openWithIcon(thermoIcon);
}

void Surgery1::buildCheckUpTools() {
    thermoIcon = sprite("thermoIcon", "ZEL_110620_S1TharmP.png", kOffScreen, 1);
    stethoIcon = sprite("stethoIcon", "ZEL_110620_S1StathP.png", kOffScreen, 1);
    bpIcon = sprite("bpIcon", "ZEL_110620_S1BPChkP.png", kOffScreen, 1);
    syringeIcon = sprite("syringeIcon", "ZEL_110620_S1Injection2P.png", kOffScreen, 1);
    filledSyringeIcon = sprite("filledSyringeIcon", "ZEL_110620_S1Injection1P.png", kTrayPoint, 1);
    filledSyringeIcon->setVisible(false);
    glassIcon = sprite("glassIcon", "ZEL_110620_S1MGlassP.png", kOffScreen, 1);
    thermoTool = sprite("thermoTool", "ZEL_110620_S1ThurmoU.png", kOffScreen, 5);
    thermoTool->setRotation(45);
    stethoTool = sprite("stethoTool", "ZEL_110620_S1StathoU.png", kOffScreen, 5);
    stethoTool->setAnchorPoint({0.5f, 0.9f});
    syringeTool = sprite("syringeTool", "ZEL_110620_S1InjUAn1.png", kOffScreen, 5);
    glassTool = sprite("glassTool", "ZEL_110620_S1MGlassU.png", kOffScreen, 5);

    thermoMeter = Gen.GetVerticalProgress(this, 1, "ZEL_110620_S1ThurmMtrB.png",
                                          "ZEL_110620_S1ThurmMtrF.png", kOffScreen);
    thermoMeter->setName("thermoMeter");
    heartBoard = sprite("heartBoard", "ZEL_110620_S1HrtBitB.png", kOffScreen);
    heartIcon = sprite(heartBoard, "heartIcon", "ZEL_110620_S1HrtBitHrt.png", {155, 85});
    heartFrame =
        sprite(heartBoard, "heartFrame", "ZEL_110620_S1HrtBitF.png", Gen.GetCenter(heartBoard), 5);
    heartTrace =
        Gen.GetHorizontalProgress(heartBoard, 1, "ZEL_110620_S1HrtBitLine.png", {155, 175});
    heartTrace->setName("heartTrace");
    dimmer = sprite("dimmer", "BlackBg.png", centre(), 5);
    dimmer->setOpacity(0);
}

void Surgery1::buildBloodPressurePopup() {
    bpPopup = sprite("bpPopup", "ZEL_110620_S1BPPopBck.png", centre(), 5);
    bpPopup->setScale(0);
    bpPanel = sprite(bpPopup, "bpPanel", "ZEL_110620_S1BPPop.png", Gen.GetCenter(bpPopup));
    bpPopupBtnOn = sprite(bpPopup, "bpPopupBtnOn", "ZEL_110620_S1BPPopBtnOn.png", {430, 595});
    bpPopupBtnOff = sprite(bpPopup, "bpPopupBtnOff", "ZEL_110620_S1BPPopBtnOff.png", {320, 595});
    bpPulseLine = sprite(bpPopup, "bpPulseLine", "ZEL_110620_S1BPPopLine.png", {380, 220});
    bpPulseLine->setVisible(false);
    bpPopupHigh = Gen.createLabel(bpPanel, "0", kDigitalFont, {125, 560}, 50, {0, 0, 0}, 1);
    bpPopupHigh->setName("bpPopupHigh");
    bpPopupLow = Gen.createLabel(bpPanel, "0", kDigitalFont, {235, 560}, 50, {0, 0, 0}, 1);
    bpPopupLow->setName("bpPopupLow");
    bpPump = sprite("bpPump", "ZEL_110620_S1BPPopHand.png", {610, -500}, 5);
}

void Surgery1::buildInjectionPopup() {
    injPopup = sprite("injPopup", "ZEL_110620_S1InjPopBack.png", centre(), 5);
    injPopup->setScale(0);
    auto inPopup = [this](const char* name, const char* file, Vec2 at, bool shown) {
        Sprite* s = sprite(injPopup, name, file, at);
        s->setVisible(shown);
        return s;
    };
    injBottleShadow =
        inPopup("injBottleShadow", "ZEL_110620_S1InjPopBottleShd.png", {358, 700}, true);
    injSyringeShadow =
        inPopup("injSyringeShadow", "ZEL_110620_S1InjPopInjShd.png", {358, 380}, true);
    injBottleBack = inPopup("injBottleBack", "ZEL_110620_S1InjPopBtlB.png", {358, 700}, false);
    injSyringe = inPopup("injSyringe", "ZEL_110620_S1InjPopInjAn1.png", {358, 330}, false);
    injBottleLiquid =
        inPopup("injBottleLiquid", "ZEL_110620_S1InjPopBtlAn1.png", {358, 700}, false);
    injBottleFront = inPopup("injBottleFront", "ZEL_110620_S1InjPopBtlF.png", {358, 700}, false);
    dragBottle = sprite("dragBottle", "ZEL_110620_S1InjPopBtlB.png", kOffScreen, 5);
    dragBottle->setRotation(180);
    dragBottleLiquid = sprite(dragBottle, "dragBottleLiquid", "ZEL_110620_S1InjPopBtlAn1.png",
                              Gen.GetCenter(dragBottle), -1);
    dragSyringe = sprite("dragSyringe", "ZEL_110620_S1InjPopInjAn1.png", kOffScreen, 5);
}

void Surgery1::setCheckUpSteps() {
    using step::Move;
    using step::Tap;
    using S = Surgery1;
    setSteps({
        {.tool = thermoIcon,
         .held = thermoTool,
         .heldAt = {50, 75},
         .probeAt = {140, 200},
         .target = Rect{345, 645, 100, 50},
         .hint = Move{kTrayPoint, {375, 660}},
         .onHit = &S::thermometerIn},
        {.tool = stethoIcon,
         .held = stethoTool,
         .probeAt = {0, 100},
         .heldMaxY = 750,
         .target = Rect{435, 460, 75, 75},
         .hint = Move{kTrayPoint, {435, 460}},
         .onHit = &S::stethoscopeIn},
        {.kind = Kind::Tap,
         .target = bpIcon,
         .hint = Tap{kTrayPoint},
         .onHit = &S::openBloodPressure},
        {.kind = Kind::ObjectDrag,
         .tool = bpPump,
         .probeAt = {0, 350},
         .heldMaxY = 200,
         .target = Rect{385, 275, 50, 100},
         .hint = Move{{630, 25}, {385, 275}},
         .returnTo = kPumpRest,
         .onHit = &S::pumpIn},
        {.kind = Kind::Tap,
         .target = Rect{405, 590, 100, 100},
         .hint = Tap{{440, 620}},
         .onHit = &S::startBloodPressure},
        {.kind = Kind::Tap,
         .target = syringeIcon,
         .hint = Tap{kTrayPoint},
         .onHit = &S::openInjection},
        {.kind = Kind::ObjectDrag,
         .tool = dragBottle,
         .target = Rect{335, 710, 100, 100},
         .hint = Move{kPopupBottleStart, {385, 760}},
         .returnTo = kPopupBottleStart,
         .onHit = &S::bottleIn},
        {.kind = Kind::ObjectDrag,
         .tool = dragSyringe,
         .target = Rect{335, 350, 100, 100},
         .hint = Move{kPopupBottleStart, {385, 400}},
         .returnTo = kPopupBottleStart,
         .onHit = &S::syringeIn},
        {.kind = Kind::Tap,
         .target = Rect{355, 305, 75, 200},
         .hint = Tap{{385, 400}},
         .onHit = &S::fillSyringe},
        {.tool = filledSyringeIcon,
         .held = syringeTool,
         .probeAt = {0, 200},
         .target = Rect{260, 680, 100, 50},
         .hint = Move{kTrayPoint, {310, 705}},
         .onHit = &S::injectionIn},
        {.tool = glassIcon,
         .held = glassTool,
         .heldAt = {0, 150},
         .probeAt = {0, 250},
         .target = Rect{260, 720, 100, 100},
         .hint = Move{kTrayPoint, {310, 775}},
         .onHit = &S::magnifierIn},
    });
}

void Surgery1::thermometerIn() {
    Gen.ObjEntryEffect(thermoMeter, {665, 570}, 2, 0.5f, 0, true);
    thermoTool->run(seq(moveTo(0.5, {255, 535}), call([this] {
                            const int reading = Director::instance().random().uniformInt(70, 80);
                            thermoMeter->run(
                                easeBackOut(progressTo(2, static_cast<float>(reading))));
                            lip->setTexture(patient("ZEL_110620_S1Char%iLip3.png"));
                            Gen.ObjExitEffect(thermoMeter, 2, 0.5f, 3, true);
                        }),
                        delay(3), moveTo(0.5, toolHome), call([this] {
                            lip->setTexture(patient("ZEL_110620_S1Char%iLip4.png"));
                            success({345, 645});
                            park(thermoTool);
                            handOver(thermoIcon, 0.5f, stethoIcon, 1, 1.5f);
                        })));
}

void Surgery1::stethoscopeIn() {
    Gen.ObjEntryEffect(heartBoard, {155, 475}, 1, 0.5f, 0, true);
    stethoTool->run(seq(moveTo(0.5, {415, 390}), call([this] {
                            // The heart beats with the buttons' press.
                            heartIcon->run(repeat(press(), kEndless));
                            heartTrace->run(progressTo(5, 100));
                            play("Common_HeartBeat.mp3");
                            play("Common_FlatLine.mp3");
                        }),
                        delay(5), call([this] {
                            Gen.ObjExitEffect(heartBoard, 1, 0.5f, 0, true);
                            heartIcon->stopAllActions();
                            success({465, 570});
                        }),
                        delay(1), moveTo(0.5, toolHome), call([this] {
                            park(stethoTool);
                            handOver(stethoIcon, 0.5f, bpIcon, 1, 1.5f);
                        })));
}

void Surgery1::openBloodPressure() {
    dimmer->run(fadeIn(1));
    bpIcon->run(bounce());
    bpPopup->run(easeBackOut(scaleTo(0.5, 1.0f)));
    play("ZoomIn2.mp3");
    bpPump->run(seq(delay(0.5), moveBy(0.5, {0, 500})));
    scheduleSetAllTouch(1);
}

void Surgery1::pumpIn() {
    bpPump->run(
        seq(moveTo(0.5, {390, -5}), call([this] {
                bpPulseLine->run(
                    seq(show(), repeat(seq(moveBy(1, {0, 60}), moveBy(1, {0, -60})), 2), hide()));
                scheduleSetAllTouch(4);
                success({385, 275});
            })));
}

void Surgery1::startBloodPressure() {
    countUp(bpPopupHigh, 120);
    countUp(bpPopupLow, 80);
    dimmer->run(seq(delay(7), call([this] { closeBloodPressure(); }), fadeOut(1)));
}

void Surgery1::closeBloodPressure() {
    bpPopup->run(easeBackIn(scaleTo(0.5, 0.0f)));
    play("ZoomOut1.mp3");
    bpPump->run(seq(delay(0.5), moveBy(0.5, {0, -600})));
    success({435, 460});
    handOver(bpIcon, 1, syringeIcon, 1.5f, 2);
}

void Surgery1::openInjection() {
    syringeIcon->run(bounce());
    Gen.ObjEntryEffect(dragBottle, kPopupBottleStart, 4, 0.5f, 0.5f, true);
    injPopup->run(easeBackOut(scaleTo(0.5, 1.0f)));
    play("ZoomIn2.mp3");
    scheduleSetAllTouch(1);
    dimmer->run(fadeIn(1));
}

void Surgery1::bottleIn() {
    dragBottle->run(seq(spawn(moveTo(0.5, {382, 750}), rotateBy(0.5, 180)), call([this] {
                            injBottleBack->setVisible(true);
                            injBottleFront->setVisible(true);
                            injBottleLiquid->setVisible(true);
                            success({382, 750});
                            park(dragBottle);
                            Gen.ObjEntryEffect(dragSyringe, kPopupBottleStart, 4, 0.5f, 0.5f, true);
                            injBottleShadow->setVisible(false);
                            scheduleSetAllTouch(1);
                        })));
}

void Surgery1::syringeIn() {
    dragSyringe->run(seq(moveTo(0.5, {383, 378}), call([this] {
                             injSyringeShadow->setVisible(false);
                             park(dragSyringe);
                             success({385, 400});
                             injSyringe->setVisible(true);
                             scheduleSetAllTouch(1);
                         })));
}

void Surgery1::fillSyringe() {
    injSyringe->run(
        seq(moveBy(0.5, {0, 50}), call([this] {
                play("Common_InjectionSnd.mp3");
                injBottleLiquid->run(animate(frames("ZEL_110620_S1InjPopBtlAn%i.png", 2, 3), 0.35));
                injSyringe->run(
                    seq(animate(frames("ZEL_110620_S1InjPopInjAn%i.png", 2, 4), 0.25), call([this] {
                            success({355, 305});
                        })));
            }),
            delay(2), call([this] {
                // The filled syringe takes the empty one's place in the tray.
                syringeIcon->setVisible(false);
                filledSyringeIcon->setVisible(true);
                dimmer->run(fadeOut(1));
                scheduleSetAllTouch(1);
                injPopup->run(easeBackIn(scaleTo(0.5, 0.0f)));
                play("ZoomOut1.mp3");
            })));
}

void Surgery1::injectionIn() {
    syringeTool->run(
        seq(moveTo(0.5, {305, 500}), call([this] {
                play("Common_InjectionSnd.mp3");
                syringeTool->run(
                    seq(animate(frames("ZEL_110620_S1InjUAn%i.png", 2, 4), 0.25), call([this] {
                            success({310, 705});
                        })));
                lip->setTexture(patient("ZEL_110620_S1Char%iLip1.png"));
                eyeBrow->setTexture(patient("ZEL_110620_S1Char%iEyeBrow2.png"));
            }),
            delay(1.5), moveTo(0.5, toolHome), call([this] {
                lip->setTexture(patient("ZEL_110620_S1Char%iLip4.png"));
                eyeBrow->setTexture(patient("ZEL_110620_S1Char%iEyeBrow1.png"));
                park(syringeTool);
                // The empty syringe leaves; the filled one stays hidden.
                handOver(syringeIcon, 0.5f, glassIcon, 1, 1.5f);
            })));
}

void Surgery1::magnifierIn() {
    success({310, 770});
    glassTool->run(seq(moveTo(0.5, {310, 680}), call([this] { nextStage(); })));
}
