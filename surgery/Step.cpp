// Where a step's target is, in the space its layer tests touches in.
#include "surgery/Step.hpp"

namespace step {

// A pick wins over the node, and the node over the fixed point.
Vec2 Spot::where(const engine::Node* layer) const {
    if (pick) {
        return pick();
    }
    if (node == nullptr) {
        return fixed;
    }
    Vec2 p = node->position();
    const engine::Node* parent = node->parent();
    // A position is in the parent's space, so a nested node goes through world space into the
    // layer's.
    if (parent != nullptr && parent != layer) {
        p = layer->convertToNodeSpace(parent->convertToWorldSpace(p));
    }
    // The offset is added after conversion, in layer units: a node at (300, 400) with {0, -100}
    // gives (300, 300).
    return p + fixed;
}

std::vector<engine::Node*> Target::nodes() const {
    if (pick_) {
        // A null pick gives an empty list, so boxesIn has nothing to dereference.
        engine::Node* n = pick_();
        return n ? std::vector<engine::Node*>{n} : std::vector<engine::Node*>{};
    }
    return nodes_;
}

Rect Target::boxIn(const engine::Node* node, const engine::Node* layer) {
    Rect box = node->boundingBox();
    const engine::Node* parent = node->parent();
    if (parent == nullptr || parent == layer) {
        return box;
    }
    // Applied right to left: parent space to world, then world to layer.
    engine::Affine toLayer = layer->worldToNodeTransform() * parent->nodeToWorldTransform();
    return toLayer.apply(box);
}

std::vector<Rect> Target::boxesIn(const engine::Node* layer) const {
    std::vector<Rect> boxes;
    if (rect_) {
        boxes.push_back(*rect_);
    }
    for (engine::Node* n : nodes()) {
        boxes.push_back(boxIn(n, layer));
    }
    return boxes;
}

}  // namespace step
