// The two blood-pressure checks. The cuff pop-up: a tap on bpIcon opens it,
// the hand pump is dragged onto the cuff, a tap on the start button runs the
// reading, and the pop-up closes by itself. The hand-held meter: dragged onto
// the arm, then a tap on its start button runs the reading and it goes back.
// Both readings count up to "119" and "79"; then `next` comes up to the tray.
#pragma once

#include "surgery/kit/Kit.hpp"

namespace kit {

void buildCuffPopup(Kit k);  // bpPopup and its inner parts, bpPump
void buildMeter(Kit k);      // bpDevice with its buttons and read-outs

std::vector<Step> cuffSteps(Kit k, engine::Node* next);

struct Meter {
    Rect drop;      // where the meter's probe must reach on the arm
    Vec2 rest;      // where it stays for the reading
    Rect button;    // its start button as it rests there
    Vec2 hintTo;    // the drag hint's end
    Vec2 tapAt;     // the start button's tap hint
    bool scripted;  // a last step that no input does, set when the meter is back
};
// The meter as Surgeries 3 to 6 use it in their examination.
inline const Meter kExamMeter{.drop = {535, 225, 100, 200},
                              .rest = {320, 305},
                              .button = {170, 250, 100, 100},
                              .hintTo = {560, 265},
                              .tapAt = {195, 275},
                              .scripted = true};
std::vector<Step> meterSteps(Kit k, const Meter& m, engine::Node* next);

}  // namespace kit
