// The standard easing curves (Penner's equations), t in [0, 1]. Inline, as
// an eased action evaluates one on every tick of every node it runs on.
#pragma once

#include <cmath>
#include <numbers>

namespace engine::ease {
namespace detail {
inline constexpr float kPi = std::numbers::pi_v<float>;
// The overshoot of the back curves: about 10 % past the ends.
inline constexpr float kBack = 1.70158f;
}  // namespace detail

inline float sineOut(float t) {
    return std::sin(t * detail::kPi / 2);
}

inline float backIn(float t) {
    return t * t * ((detail::kBack + 1) * t - detail::kBack);
}

inline float backOut(float t) {
    const float u = t - 1;
    return u * u * ((detail::kBack + 1) * u + detail::kBack) + 1;
}

inline float backInOut(float t) {
    constexpr float s = detail::kBack * 1.525f;
    float u = t * 2;
    if (u < 1) {
        return 0.5f * u * u * ((s + 1) * u - s);
    }
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

inline float elasticOut(float t, float period = 0.3f) {
    if (t == 0 || t == 1) {
        return t;
    }
    if (period <= 0) {
        period = 0.3f;
    }
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * detail::kPi / period) + 1;
}

}  // namespace engine::ease
