#include <engine/geometry.hpp>

#include <algorithm>

namespace engine {

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) {
        // A node scaled to zero has no inverse; map everything to its origin
        // rather than producing NaNs that would poison hit tests.
        return {0, 0, 0, 0, 0, 0};
    }
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Affine::apply(const Rect& r) const {
    const Vec2 corners[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                             apply(Vec2{r.maxX(), r.maxY()}), apply(Vec2{r.minX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
