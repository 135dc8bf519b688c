// Fonts for labels: one FreeType face per (file, point size), shared by every
// label that uses it, with the metrics of each glyph it has met and a glyph
// atlas filled as glyphs are first drawn. Labels that change every few
// frames only look up glyphs they have already measured.
#pragma once

#include <engine/renderer.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontGlyph {
    unsigned index = 0;  // in the face; 0 is the face's missing-glyph box
    float advance = 0;
    bool rendered = false;
    int width = 0, height = 0;  // bitmap, pixels
    int left = 0, top = 0;      // bitmap's top-left from the pen on the baseline
    int atlasX = 0, atlasY = 0;
};

struct FontGlyphs {
    FontGlyphs(const std::string& file, float pointSize);
    ~FontGlyphs();
    FontGlyphs(const FontGlyphs&) = delete;
    FontGlyphs& operator=(const FontGlyphs&) = delete;

    bool hasFace() const { return face != nullptr; }
    // A stand-in for a font still on its way: it measures like the boxes
    // and is never drawn.
    bool waiting = false;
    FontGlyph& glyph(char32_t c);
    float kerning(unsigned left, unsigned right) const;
    // Renders the glyph into the atlas on first use; false when it has no
    // pixels (space) or the atlas is full.
    bool rasterise(FontGlyph& g);
    // The atlas as a texture of this renderer, rebuilt after new glyphs.
    TextureId texture(Renderer& renderer);
    int atlasWidth() const { return atlasW; }
    int atlasHeight() const { return atlasH; }

    void* face = nullptr;  // FT_Face, kept opaque to spare every user the headers
    float size = 12;
    float ascent = 0, descent = 0;  // descent is negative (below the baseline)
    std::unordered_map<char32_t, FontGlyph> glyphs;

    int atlasW = 0, atlasH = 0;
    int penX = 1, penY = 1, rowH = 0;
    std::vector<std::uint8_t> coverage;
    bool dirty = false;
    std::uint64_t owner = 0;  // the serial of the renderer that holds the texture
    TextureId textureId = 0;
};

// Decodes UTF-8; a broken sequence gives U+FFFD and moves on one byte.
std::u32string decodeUtf8(std::string_view text);

// The shared face of a font file at a size. A file FreeType cannot read gives
// the bundled fallback font, and when even that is missing a face-less set
// whose glyphs are plain boxes of typical proportions. A font that is not
// here yet but on its way (Assets::isArriving) gives a waiting set instead,
// which its label swaps for the real face once the file has arrived.
std::shared_ptr<FontGlyphs> fontGlyphs(const std::string& fontFile, float pointSize);

}  // namespace engine
