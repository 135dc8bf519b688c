// Wound care: ointment squeezed onto the wound, a tool rubbed over a target
// until it is gone (cotton over the cream, an ice bag over a bruise), a tool
// led along a path (marker and knife), and a line drawn or cut by one.
#pragma once

#include "surgery/kit/Kit.hpp"

#include <functional>

namespace kit {

// The wound-care icons, the same in every surgery that has them: the
// ointment, the cotton box with its ball, the marker and the knife.
void buildWoundCareIcons(Kit k);
// Their tools in hand, some surgeries drawing their own; the ointment is held
// turned by -45 degrees, the marker and the knife by 45.
struct WoundCareTools {
    std::string ointment = "ZEL_110620_S2OintmentU.png";
    std::string squeeze = "ZEL_110620_S2OintmentInU.png";
    std::string cotton = "ZEL_110620_S2CottonU.png";
    std::string marker = "ZEL_110620_S2MarkerU.png";
    std::string knife = "ZEL_110620_S1ZKnifeU.png";
};
void buildWoundCareTools(Kit k, const WoundCareTools& tools = {});

// The ointment onto the still hidden cream: it squeezes, the cream comes out
// and spreads a little, the tool goes home and the cotton comes up with the
// progress bar.
struct Ointment {
    engine::Node* icon = nullptr;
    engine::Sprite* tool = nullptr;
    engine::Sprite* squeeze = nullptr;  // the tube pressed, shown for a second
    engine::Sprite* cream = nullptr;
    Vec2 probe;
    Vec2 squeezeAt;  // where the tube squeezes
    engine::Node* next = nullptr;
    bool barFromZero = false;  // the bar was used before and starts again at 0 %
};
Step ointmentStep(Kit k, const Ointment& o);

// A tool rubbed over a target until the target is gone. The bar fills as it
// fades; then the target hides, the tool goes home, the bar leaves and the
// next icon comes up.
struct RubAway {
    engine::Node* icon = nullptr;
    engine::Node* shownIcon = nullptr;  // hidden at pick-up instead of the icon (the cotton ball)
    engine::Sprite* tool = nullptr;
    Vec2 heldAt, probe;
    engine::Node* target = nullptr;
    step::Rub rub;
    engine::Node* next = nullptr;
};
// Cotton over cream: it spreads while at most full size, fades by 2 a move,
// fills the bar by 0.8 and is gone at opacity 5: 125 moves.
inline const step::Rub kCottonRub{
    .opacityStep = -2, .progressStep = 0.8f, .growBy = 0.015f, .until = step::opacityAtMost(5)};
Step rubAwayStep(Kit k, const RubAway& r);
// The wound-care cotton rubbed over what the surgery put on (cream, iodine);
// `soothed` (the soreness round a wound) fades with it, move for move.
Step cottonRubStep(Kit k, engine::Node* target, engine::Node* next,
                   engine::Node* soothed = nullptr);

// A tool led along a path: it moves to the start (onArrive runs there),
// follows the legs, waits, goes back to toolHome in 0.5 s and is parked; then
// onHome runs.
struct Leg {
    Vec2 to;
    float seconds;
};
struct Path {
    Vec2 start;
    float toStart = 0.5f;
    std::vector<Leg> legs;
    float wait = 0.5f;
};
void trace(Kit k, engine::Node* tool, const Path& path, std::function<void()> onArrive,
           std::function<void()> onHome);

// The marker draws a line (or the knife cuts it) that fills along the tool's
// path: the line fills in 1 s after 0.5 s while the tool runs from `via` to
// `to`; it cheers at the line and hands over to the next icon.
struct LineCut {
    engine::Node* icon = nullptr;
    engine::Sprite* tool = nullptr;
    Vec2 probe{125, 125};
    engine::Node* target = nullptr;  // where the tool must touch (the marked line)
    step::Spot hintTo;
    engine::ProgressTimer* line = nullptr;  // what the tool draws or cuts
    Vec2 via, to;
    engine::Node* next = nullptr;
    std::function<void()> alsoWhenHit;  // more that shows as the tool starts
};
Step lineCutStep(Kit k, const LineCut& c);

}  // namespace kit
