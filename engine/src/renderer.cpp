// The renderer's shared helpers and the renderer that draws nothing.
#include <engine/renderer.hpp>

#include <functional>

namespace engine {

void Renderer::drawQuad(TextureId texture, const Vertex (&corners)[4], BlendFunc blend) {
    static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, std::span<const Vertex>(corners, 4), kIndices, blend);
}

// The same image always has the same id, kept apart from created textures by
// the top bit, so headless draw logs compare between runs.
TextureId NullRenderer::imageTexture(const std::string& file) {
    const auto h = static_cast<TextureId>(std::hash<std::string>{}(file));
    return h | 0x80000000u;
}

TextureId NullRenderer::createTexture(int, int, std::span<const std::uint8_t>) {
    return next_++ & 0x7fffffffu;
}

}  // namespace engine
