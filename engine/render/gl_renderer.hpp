// The GL renderer: draws what nodes submit with OpenGL ES 2.0 features only
// (one shader program, a streamed vertex buffer, no fixed function), so the
// same code later drives WebGL 1. Images share atlas pages, and consecutive
// draws with the same page and blend are merged into one draw call. Clear
// borders of pictures are not stored; quads are clipped to what is kept. Needs a current GL context
// from the platform; this header includes no GL header.
#pragma once

#include "texture_store.hpp"

#include <engine/renderer.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class GlRenderer : public Renderer {
public:
    // Compiles the shaders; the platform's GL context must be current.
    // loaderThreads decode pictures away from the game thread (none: they
    // are decoded where they are first drawn).
    explicit GlRenderer(int loaderThreads = 0);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Clears the drawable and starts counting draw calls. Vertices arrive in
    // a space of the given size (the design space), y up, stretched over the
    // whole drawable.
    void beginFrame(int drawableWidth, int drawableHeight, Size space,
                    Color4F clear = {0, 0, 0, 1});
    // Flushes what is pending, then takes vertices in another space (the
    // overlay works in window pixels).
    void setSpace(Size space);
    // Flushes what is pending; the frame's draw calls are counted.
    void endFrame();
    // A pass over the frame that draws nothing: the pictures it meets are
    // looked up as a frame would (those not ready asked for and noted as
    // missed in the store), so a platform that cannot keep a frame off the
    // screen once drawn (the page) can tell beforehand whether it would miss one.
    void beginLooking();
    void endLooking() { looking_ = false; }
    // Draw calls of the last finished frame.
    int drawCalls() const { return lastDrawCalls_; }
    // Atlas pages holding images now.
    std::size_t atlasPages() const;
    // Where pictures load, stay and go.
    TextureStore& textures();

    // Draws a pixel from textures of each shape the game's come in (sides a
    // power of two or not, each way) and waits for it: a driver that
    // compiles its drawing code for each (Mesa's software one) then does so
    // here, while the window opens, rather than in a frame of the game.
    void prepareDrawing();

    // Reads the drawable back (call after endFrame, before the buffers swap)
    // and writes it as PNG; false when the file cannot be written.
    bool writeScreenshot(const std::filesystem::path& file) const;

    TextureId imageTexture(const std::string& file) override;
    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    void releaseTexture(TextureId id) override;
    void drawTriangles(TextureId texture, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices, BlendFunc blend) override;

private:
    struct Gl;
    void flush();
    void append(const TextureStore::Place& place, std::span<const Vertex> vertices,
                std::span<const std::uint16_t> indices, BlendFunc blend);
    std::unique_ptr<Gl> gl_;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
    bool looking_ = false;
};

}  // namespace engine
