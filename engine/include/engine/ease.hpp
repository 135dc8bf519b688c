// The standard easing curves, t in [0, 1].
#pragma once

namespace engine::ease {

float sineOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticOut(float t, float period = 0.3f);

}  // namespace engine::ease
