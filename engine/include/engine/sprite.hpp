// A node that shows one image, at the image's size.
#pragma once

#include <engine/node.hpp>

#include <string>

namespace engine {

class Sprite : public Node {
public:
    // Centred on its position: anchor (0.5, 0.5).
    Sprite();
    // An empty sprite: no image, zero size.
    static std::unique_ptr<Sprite> create();
    // The image's size comes from the asset catalog (or the real file); an
    // unknown name gives a visible placeholder and one warning.
    static std::unique_ptr<Sprite> create(std::string file);

    // Changes the image and takes the new image's size.
    void setTexture(std::string file);
    const std::string& imageFile() const { return file_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    std::string file_;
    bool flipX_ = false, flipY_ = false;
    Color3B color_;
};

}  // namespace engine
