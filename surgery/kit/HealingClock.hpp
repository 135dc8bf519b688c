// The healing clock: while the dimmer darkens the scene for 6 s, a clock pops
// up, its hand turns once round in 5 s to a ticking sound, and it pops away.
// What heals meanwhile and what comes after is the surgery's.
#pragma once

#include "surgery/kit/Kit.hpp"

namespace kit {

void buildClock(Kit k);  // clock at the centre, at scale 0, with its hand and cap
inline constexpr float kHealingSeconds = 6;
// The tick's effect id is kept in rubSoundId, as the hand stops it by that id;
// rubSoundOn stays as it is, so the next rub still starts its own sound.
void runHealingClock(Kit k);

}  // namespace kit
