// A node showing one image at the image's size.
#include <engine/assets.hpp>
#include <engine/renderer.hpp>
#include <engine/sprite.hpp>

#include <utility>

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create() {
    return std::make_unique<Sprite>();
}

std::unique_ptr<Sprite> Sprite::create(std::string file) {
    auto s = create();
    s->setTexture(std::move(file));
    return s;
}

void Sprite::setTexture(std::string file) {
    // The size is looked up before the move, which would leave the name in file unspecified.
    const Size size = Assets::instance().imageSize(file);
    file_ = std::move(file);
    setContentSize(size);
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    // With no file set there is no image to ask the renderer for.
    if (file_.empty()) {
        return;
    }
    const Size s = contentSize();
    // v = 0 is the image's top row; a flip swaps the coordinates on its axis.
    const float u0 = flipX_ ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vTop = flipY_ ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    const auto alpha = static_cast<std::uint8_t>(opacity());
    auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = world.apply(Vec2{x, y});
        return Vertex{p.x, p.y, u, v, color_.r, color_.g, color_.b, alpha};
    };
    // Corners run counter-clockwise from the bottom left with y up, so y = 0 takes vBottom. With
    // flipX_ set, u0 is 1 and u1 is 0, which mirrors the picture while the corners stay put.
    const Vertex quad[4] = {corner(0, 0, u0, vBottom), corner(s.width, 0, u1, vBottom),
                            corner(s.width, s.height, u1, vTop), corner(0, s.height, u0, vTop)};
    renderer.drawQuad(renderer.imageTexture(file_), quad, {});
}

}  // namespace engine
