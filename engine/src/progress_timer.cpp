// A bar progress timer: crops its sprite's image to the portion the percentage
// uncovers. The fill sprite is not a child, so children stay free for the
// frame that the toolkit hangs behind the bar.
#include <engine/progress_timer.hpp>
#include <engine/renderer.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// One axis: the visible span grows from the midpoint, at full length when the
// axis does not change with the percentage.
void span(float length, float mid, float rate, float alpha, float& from, float& size) {
    const float fraction = 1.0f - rate * (1.0f - alpha);
    size = fraction * length;
    from = mid * (length - size);
}

}  // namespace

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> fill) {
    auto timer = std::unique_ptr<ProgressTimer>(new ProgressTimer);
    if (!fill) {
        fill = Sprite::create();
    }
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setContentSize(fill->contentSize());
    timer->sprite_ = std::move(fill);
    return timer;
}

void ProgressTimer::setMidpoint(Vec2 m) {
    midpoint_ = {clamp01(m.x), clamp01(m.y)};
}

void ProgressTimer::setBarChangeRate(Vec2 r) {
    rate_ = {clamp01(r.x), clamp01(r.y)};
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressTimer::visibleRect() const {
    if (percentage_ <= 0) {
        return {};
    }
    const Size s = contentSize();
    const float alpha = percentage_ / 100.0f;
    Rect r;
    span(s.width, midpoint_.x, rate_.x, alpha, r.origin.x, r.size.width);
    span(s.height, midpoint_.y, rate_.y, alpha, r.origin.y, r.size.height);
    if (r.size.width <= 0 || r.size.height <= 0) {
        return {};
    }
    return r;
}

void ProgressTimer::draw(Renderer& renderer, const Affine& world) {
    const Rect r = visibleRect();
    const Size s = contentSize();
    if (r.size.width <= 0 || r.size.height <= 0 || sprite_->imageFile().empty()) {
        return;
    }
    const Color3B c = sprite_->color();
    const auto alpha = static_cast<std::uint8_t>(opacity() * sprite_->opacity() / 255);
    // The texture's v runs down from the image's top; flips mirror the
    // coordinates just as a plain sprite does.
    auto corner = [&](float x, float y) {
        float u = x / s.width, v = 1.0f - y / s.height;
        if (sprite_->isFlippedX()) {
            u = 1.0f - u;
        }
        if (sprite_->isFlippedY()) {
            v = 1.0f - v;
        }
        const Vec2 p = world.apply(Vec2{x, y});
        return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, alpha};
    };
    const Vertex quad[4] = {corner(r.minX(), r.minY()), corner(r.maxX(), r.minY()),
                            corner(r.maxX(), r.maxY()), corner(r.minX(), r.maxY())};
    renderer.drawQuad(renderer.imageTexture(sprite_->imageFile()), quad, {});
}

}  // namespace engine
