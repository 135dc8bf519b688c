// The pointing hand (or ring) of a hint. It remembers what it shows, so dumps
// and bots can read the current hint without timing its animation.
#pragma once

#include <engine/sprite.hpp>

class HintSprite : public engine::Sprite {
public:
    enum class Kind { Move, Tap, DoubleMove, Jump, Round };

    static std::unique_ptr<HintSprite> create(std::string file);

    Kind kind = Kind::Move;
    engine::Vec2 from;  // Move, DoubleMove: where the hand starts
    engine::Vec2 via;   // DoubleMove: the corner it passes
    engine::Vec2 to;    // Move, DoubleMove: where it ends
    engine::Vec2 at;    // Tap, Jump, Round: where it points
};

// The hint shown anywhere under `root` (a step may draw its hint on a node
// inside the layer, such as a bowl), or null. Its points are in the space of
// the node it is drawn on.
const HintSprite* FindHint(const engine::Node* root);
