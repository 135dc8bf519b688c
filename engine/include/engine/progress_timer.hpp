// A progress timer of bar type: shows the portion of its sprite's image that the
// percentage uncovers, growing from the midpoint along the change rate.
// Midpoint (0, 0.5) with rate (1, 0) fills left to right; (0.5, 0) with
// (0, 1) bottom to top; a midpoint of 0.5 on an axis with rate 1 grows from
// the centre out to both sides.
#pragma once

#include <engine/action.hpp>
#include <engine/sprite.hpp>

namespace engine {

class ProgressTimer : public Node, public Progressive {
public:
    // Takes the fill sprite; the timer's content size is the sprite's.
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> fill);

    void setMidpoint(Vec2 m);
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 barChangeRate() const { return rate_; }
    // Clamped to 0..100.
    void setPercentage(float p) override;
    float percentage() const override { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }

    // The visible part of the image in the timer's own space (origin at its
    // lower-left corner); empty at 0 %.
    Rect visibleRect() const;

    void draw(Renderer& renderer, const Affine& world) override;

private:
    std::unique_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
