// The placeholder pictures the build drew, read back so that a test can ask
// what a sprite shows at a point: where a held tool's working end is drawn.
#pragma once

#include <engine/geometry.hpp>
#include <engine/node.hpp>

namespace gametest {

// Whether `node` or one of its visible descendants draws a mostly opaque
// pixel of its picture within `radius` of `world` (a point in world space).
// Pictures come from the build's generated placeholders; one that is missing
// fails the calling test.
bool drawsNear(const engine::Node& node, engine::Vec2 world, float radius);

}  // namespace gametest
