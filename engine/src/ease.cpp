// The standard easing curves (Penner's equations).
#include <engine/ease.hpp>

#include <cmath>
#include <numbers>

namespace engine::ease {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The overshoot of the back curves: about 10 % past the ends.
constexpr float kBack = 1.70158f;
}  // namespace

float sineOut(float t) {
    return std::sin(t * kPi / 2);
}

float backIn(float t) {
    return t * t * ((kBack + 1) * t - kBack);
}

float backOut(float t) {
    const float u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}

float backInOut(float t) {
    constexpr float s = kBack * 1.525f;
    float u = t * 2;
    if (u < 1) {
        return 0.5f * u * u * ((s + 1) * u - s);
    }
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) {
        return t;
    }
    if (period <= 0) {
        period = 0.3f;
    }
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

}  // namespace engine::ease
