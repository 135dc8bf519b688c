/*
 * Answers whether a node tree shows paint close to a world point by sampling the alpha of the PNGs
 * behind its sprites. The walk goes depth first and stops at the first hit. At each sprite it
 * tries points on rings around the target, converts them to node space and looks up the matching
 * pixel. Decoded alpha is kept per file name for the life of the process.
 */
#include "tests/game/support/drawn_pictures.hpp"

#include <engine/sprite.hpp>

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace gametest {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;  // row 0 at the top, as the file stores it
};

const Picture* picture(const std::string& file) {
    static std::map<std::string, std::unique_ptr<Picture>> cache;
    auto& slot = cache[file];
    if (!slot) {
        slot = std::make_unique<Picture>();
        const std::string path = std::string(LS_PLACEHOLDER_DIR) + "/" + file;
        int w = 0, h = 0, channels = 0;
        std::uint8_t* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
        if (rgba == nullptr) {
            ADD_FAILURE() << "no generated picture " << path;
            return slot.get();
        }
        slot->width = w;
        slot->height = h;
        slot->alpha.resize(std::size_t(w) * h);
        for (std::size_t i = 0; i < slot->alpha.size(); ++i) {
            // Four channels were requested, so stb_image gives every pixel four bytes with alpha
            // last, filling in 255 if the file has none.
            slot->alpha[i] = rgba[i * 4 + 3];
        }
        stbi_image_free(rgba);
    }
    return slot.get();
}

// Opacity of the sprite's picture at `local` (its node space, y up), 0 off it.
int alphaAt(const engine::Sprite& sprite, engine::Vec2 local) {
    const Picture* pic = picture(sprite.imageFile());
    const engine::Size size = sprite.contentSize();
    if (pic->width == 0 || size.width <= 0 || size.height <= 0) {
        return 0;
    }
    // Node y runs up but rows run down: in a sprite 100 high, y 75 gives v 0.25, row 10 of a
    // 40-row picture.
    float u = local.x / size.width, v = 1 - local.y / size.height;
    if (sprite.isFlippedX()) {
        u = 1 - u;
    }
    if (sprite.isFlippedY()) {
        v = 1 - v;
    }
    // Excluding 1 keeps x and y below the picture's width and height, so the index stays in range.
    if (u < 0 || u >= 1 || v < 0 || v >= 1) {
        return 0;
    }
    const int x = int(u * pic->width), y = int(v * pic->height);
    return pic->alpha[std::size_t(y) * pic->width + x];
}

}  // namespace

bool drawsNear(const engine::Node& node, engine::Vec2 world, float radius) {
    if (!node.isVisible()) {
        return false;
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
        sprite != nullptr && !sprite->imageFile().empty()) {
        // Rings round the point, in world units, each turned into the node's space.
        for (float r = 0; r <= radius; r += 2) {
            // Spaces points at most about 2 units apart along the ring: r 10 gives 32, and r 0
            // just the centre.
            const int around = r == 0 ? 1 : int(2 * 3.14159f * r / 2) + 1;
            for (int k = 0; k < around; ++k) {
                const float a = 2 * 3.14159f * float(k) / float(around);
                const engine::Vec2 at{world.x + r * std::cos(a), world.y + r * std::sin(a)};
                if (alphaAt(*sprite, node.convertToNodeSpace(at)) >= 64) {
                    return true;
                }
            }
        }
    }
    for (const engine::Node* child : node.children()) {
        if (drawsNear(*child, world, radius)) {
            return true;
        }
    }
    return false;
}

}  // namespace gametest
