// How actions compare times: a moment counts as reached a hair early, so that
// sums of 1/60 s ticks land on the tick that should reach it.
#pragma once

namespace engine {

inline constexpr double kTimeEpsilon = 1e-9;

constexpr bool reachedTime(double elapsed, double moment) {
    return elapsed >= moment - kTimeEpsilon;
}

}  // namespace engine
