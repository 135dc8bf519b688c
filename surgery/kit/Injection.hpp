// The injection: filled in its pop-up (a tap on the syringe icon opens it,
// the bottle is turned onto its stand, the syringe laid under it, a tap fills
// it and the filled syringe takes the empty one's place in the tray), then
// given to the patient.
#pragma once

#include "surgery/kit/Kit.hpp"

#include <functional>

namespace kit {

void buildSyringeIcons(Kit k);  // syringeIcon off-screen, filledSyringeIcon hidden in the tray
void buildSyringeTool(Kit k, const std::string& image, float rotation = 0);
void buildDimmer(Kit k);
void buildInjectionPopup(Kit k);  // injPopup and its inner parts, dragBottle, dragSyringe

// The four steps of the pop-up: open, bottle, syringe, fill.
std::vector<Step> injectionPopupSteps(Kit k);

// The face while the needle is in: lip and brows change, then change back.
struct Wince {
    engine::Sprite* lip = nullptr;
    std::string lipHurt, lipCalm;
    engine::Sprite* brow = nullptr;
    std::string browHurt, browCalm;
};

// The filled syringe from the tray into the patient: it moves to its point,
// plays its frames with the injection sound, cheers, waits 1.5 s and goes back.
struct Injection {
    Vec2 probe;
    Rect target;
    Vec2 hintTo;
    Vec2 rest;  // where it stands while it injects
    std::string frames = "ZEL_110620_S1InjUAn%i.png";
    int lastFrame = 4;  // frames 2..lastFrame
    Vec2 burst;
    std::optional<Wince> wince;
    std::function<void()> alsoWhenIn;  // more that happens as the needle goes in
    std::function<void()> thenBack;    // the syringe is back, parked, the face calm again
};
Step injectionStep(Kit k, Injection shot);

}  // namespace kit
