// How actions compare times (a moment counts as reached a hair early, so
// that sums of 1/60 s ticks land on the tick that should reach it) and round
// the values they drive.
#pragma once

namespace engine {

inline constexpr double kTimeEpsilon = 1e-9;

constexpr bool reachedTime(double elapsed, double moment) {
    return elapsed >= moment - kTimeEpsilon;
}

// Half away from zero, as std::lround, without a call into the maths library
// on every tick of every fade. Values far outside any opacity (and NaN) come
// out as a large number of the same sign (NaN: negative).
constexpr int roundHalfAway(float x) {
    if (!(x > -1e6f && x < 1e6f)) {
        return x > 0 ? 1000000 : -1000000;
    }
    int i = static_cast<int>(x);  // towards zero; the rest below is exact
    const float rest = x - static_cast<float>(i);
    if (rest >= 0.5f) {
        ++i;
    } else if (rest <= -0.5f) {
        --i;
    }
    return i;
}

}  // namespace engine
