// Where everything of Surgery 1's close-up stands: one layout per eye, the
// second eye drawn mirrored with points of its own.
#pragma once

#include <engine/geometry.hpp>

struct EyeLayout {
    engine::Vec2 zoomGlass, swelling, cutTop, cutBottom;
    engine::Vec2 upper[9], lower[9];
    float knifeFirstLeg;  // the knife's first move takes a little longer on the second eye
    engine::Vec2 knifeTop[3], knifeBottom[3];
    engine::Vec2 pluckerPark;  // where the tweezers hang once the eyeball is out
    engine::Rect eyeBallDrop;  // where the new eyeball goes
    engine::Vec2 eyeBallAt;
    engine::Vec2 pluckerHint;
};

extern const EyeLayout kFirstEye;
extern const EyeLayout kSecondEye;
