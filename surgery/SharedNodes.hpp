// The nodes that keep the same names and behaviour in every surgery that has
// them: the check-up tools and read-outs, the blood-pressure cuff and meter,
// the injection pop-up, the dimmer behind the pop-ups, the wound-care tools
// and the healing clock.
// A surgery derives from SurgeryLayer and SharedNodes; the kit builds these
// nodes into the fields and runs their steps. A stage leaves the ones it does
// not have null.
#pragma once

#include <engine/label.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

struct SharedNodes {
    using Sprite = engine::Sprite;
    using Bar = engine::ProgressTimer;

    // --- check-up tools -----------------------------------------------------------------
    Sprite* thermoIcon = nullptr;
    Sprite* stethoIcon = nullptr;
    Sprite* bpIcon = nullptr;
    Sprite* glassIcon = nullptr;
    Sprite* xrayIcon = nullptr;
    Sprite* thermoTool = nullptr;
    Sprite* stethoTool = nullptr;
    Sprite* glassTool = nullptr;
    Sprite* xrayTool = nullptr;
    Sprite* xrayPicture = nullptr;

    // --- the hand-held blood-pressure meter ---------------------------------------------------
    Sprite* bpDevice = nullptr;
    Sprite* bpDeviceBtnOn = nullptr;
    Sprite* bpDeviceBtnOff = nullptr;
    engine::Label* bpDeviceHigh = nullptr;
    engine::Label* bpDeviceLow = nullptr;

    // --- read-outs ---------------------------------------------------------------------------
    Bar* thermoMeter = nullptr;
    Sprite* heartBoard = nullptr;
    Sprite* heartIcon = nullptr;
    Sprite* heartFrame = nullptr;
    Bar* heartTrace = nullptr;
    Sprite* dimmer = nullptr;

    // --- the cuff pop-up with its hand pump -------------------------------------------------
    Sprite* bpPopup = nullptr;
    Sprite* bpPanel = nullptr;
    Sprite* bpPopupBtnOn = nullptr;
    Sprite* bpPopupBtnOff = nullptr;
    Sprite* bpPulseLine = nullptr;
    engine::Label* bpPopupHigh = nullptr;
    engine::Label* bpPopupLow = nullptr;
    Sprite* bpPump = nullptr;

    // --- the injection, filled in its pop-up ------------------------------------------------
    Sprite* syringeIcon = nullptr;
    Sprite* filledSyringeIcon = nullptr;
    Sprite* syringeTool = nullptr;
    Sprite* injPopup = nullptr;
    Sprite* injBottleShadow = nullptr;
    Sprite* injSyringeShadow = nullptr;
    Sprite* injBottleBack = nullptr;
    Sprite* injSyringe = nullptr;
    Sprite* injBottleLiquid = nullptr;
    Sprite* injBottleFront = nullptr;
    Sprite* dragBottle = nullptr;
    Sprite* dragBottleLiquid = nullptr;
    Sprite* dragSyringe = nullptr;

    // --- wound care: ointment, cotton, marker and knife -----------------------------------------
    Sprite* ointmentIcon = nullptr;
    Sprite* cottonIcon = nullptr;
    Sprite* cottonBall = nullptr;
    Sprite* markerIcon = nullptr;
    Sprite* knifeIcon = nullptr;
    Sprite* ointmentTool = nullptr;
    Sprite* ointmentSqueeze = nullptr;
    Sprite* cottonTool = nullptr;
    Sprite* markerTool = nullptr;
    Sprite* knifeTool = nullptr;

    // --- the healing clock --------------------------------------------------------------------
    Sprite* clock = nullptr;
    Sprite* clockHand = nullptr;
    Sprite* clockCap = nullptr;
};
