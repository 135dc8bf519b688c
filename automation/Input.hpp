// Touches and keys as a player would give them, in the running layer's space
// or in device pixels.
#pragma once

#include <engine/geometry.hpp>

namespace engine {
class Node;
}

namespace automation {

// Layer space of the running screen -> device pixels (origin top-left).
engine::Vec2 layerToPixels(engine::Vec2 p);
// A node's own space -> device pixels.
engine::Vec2 nodeToPixels(const engine::Node& node, engine::Vec2 p);
engine::Vec2 pixelsToLayer(engine::Vec2 px);

void touchDown(engine::Vec2 px, int id = 0);
void touchMove(engine::Vec2 px, int id = 0);
void touchUp(engine::Vec2 px, int id = 0);
void backKey();

}  // namespace automation
