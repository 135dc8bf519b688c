/*
 * Builds hint sprites from an image file and finds one in a node tree, depth first, trying a
 * node's own tagged child before it descends.
 */
#include "toolkit/HintSprite.hpp"

#include "toolkit/GeneratorClass2.hpp"

std::unique_ptr<HintSprite> HintSprite::create(std::string file) {
    auto hint = std::make_unique<HintSprite>();
    hint->setTexture(std::move(file));
    return hint;
}

const HintSprite* FindHint(const engine::Node* root) {
    if (root == nullptr) {
        return nullptr;
    }
    // A tagged child of another type fails the cast, and the search goes on.
    if (const auto* hint = dynamic_cast<const HintSprite*>(root->childByTag(kHintTag))) {
        return hint;
    }
    for (const engine::Node* child : root->children()) {
        if (const HintSprite* hint = FindHint(child)) {
            return hint;
        }
    }
    return nullptr;
}
