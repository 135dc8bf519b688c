// Layers and scenes fill the visible size. Their position is their lower-left
// corner whatever their anchor (0.5, 0.5 by default); the anchor is the pivot
// of scale and rotation.
#pragma once

#include <engine/node.hpp>

namespace engine {

class Layer : public Node {
public:
    Layer();
    // The engine's own layer initialisation: content size = visible size.
    virtual bool init();
};

class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create();
};

}  // namespace engine
