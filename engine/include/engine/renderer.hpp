// What nodes draw into. The core knows only this interface; the GL renderer
// implements it for the desktop and the web, and headless runs use a renderer
// that draws nothing (or counts what it would draw).
#pragma once

#include <engine/geometry.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// 0 is "no texture": a flat colour.
using TextureId = std::uint32_t;

struct Vertex {
    float x = 0, y = 0;  // design (world) space
    float u = 0, v = 0;  // 0..1, v = 0 at the image's top
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// GL blend factors by their enum values (1 ONE, 770 SRC_ALPHA, 771
// ONE_MINUS_SRC_ALPHA, ...), as particle files give them.
struct BlendFunc {
    unsigned src = 770;
    unsigned dst = 771;
    constexpr bool operator==(const BlendFunc&) const = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // The texture of an image file (found through the asset lookup; a
    // missing or broken one gives a visible placeholder).
    virtual TextureId imageTexture(const std::string& file) = 0;
    // A texture from RGBA pixels, rows top to bottom (glyph atlases,
    // embedded particle images).
    virtual TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba) = 0;
    virtual void releaseTexture(TextureId id) = 0;
    // Triangles: every three indices make one.
    virtual void drawTriangles(TextureId texture, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices, BlendFunc blend) = 0;
    // A quad from its four corners: bottom-left, bottom-right, top-right, top-left.
    void drawQuad(TextureId texture, const Vertex (&corners)[4], BlendFunc blend);
    // Unique to this renderer for the whole run, even when a later renderer
    // takes over its memory: caches of created textures key on it.
    std::uint64_t serial() const { return serial_; }

private:
    static std::uint64_t nextSerial() {
        static std::uint64_t last = 0;
        return ++last;
    }
    std::uint64_t serial_ = nextSerial();
};

// Draws nothing; counts the triangles it was given.
class NullRenderer : public Renderer {
public:
    TextureId imageTexture(const std::string& file) override;
    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void releaseTexture(TextureId) override {}
    void drawTriangles(TextureId, std::span<const Vertex>, std::span<const std::uint16_t> indices,
                       BlendFunc) override {
        triangles_ += indices.size() / 3;
        ++draws_;
    }
    std::size_t triangles() const { return triangles_; }
    std::size_t draws() const { return draws_; }

private:
    std::size_t triangles_ = 0, draws_ = 0;
    TextureId next_ = 1;
};

}  // namespace engine
