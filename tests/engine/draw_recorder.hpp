// A renderer for content-node tests: keeps every triangle batch it is given
// and the textures it was asked to make, so a test can look at what a node
// would put on screen.
#pragma once

#include <engine/renderer.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

class DrawRecorder : public Renderer {
public:
    struct Batch {
        TextureId texture = 0;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        BlendFunc blend;
    };
    struct Made {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    TextureId imageTexture(const std::string& file) override {
        images.push_back(file);
        return static_cast<TextureId>(1000 + images.size());
    }
    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba) override {
        made.push_back({width, height, {rgba.begin(), rgba.end()}});
        return static_cast<TextureId>(made.size());
    }
    void releaseTexture(TextureId id) override { released.push_back(id); }
    void drawTriangles(TextureId texture, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices, BlendFunc blend) override {
        batches.push_back(
            {texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, blend});
    }

    std::vector<std::string> images;
    std::vector<Made> made;
    std::vector<TextureId> released;
    std::vector<Batch> batches;
};

}  // namespace engine::test
