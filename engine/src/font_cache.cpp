// FreeType faces and glyph atlases shared by labels.
#include "font_cache.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr const char* kFallbackFont = "fonts/DejaVuSans.ttf";
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The library and the faces live until the process ends: labels may be torn
// down by other static objects after this file's statics would be gone.
struct FontCache {
    FT_Library library = nullptr;
    // Stays false when FreeType failed to start; every set is then made without a face.
    bool ready = false;
    // A null entry records a file that could not be used. Waiting sets and plain boxes are kept
    // here too, under keys with an empty path.
    std::map<std::string, std::shared_ptr<FontGlyphs>> byKey;
};

FontCache& cache() {
    static FontCache* c = [] {
        auto* made = new FontCache;
        made->ready = FT_Init_FreeType(&made->library) == 0;
        return made;
    }();
    return *c;
}

FT_Face asFace(void* f) {
    return static_cast<FT_Face>(f);
}

// Doubles from 256 until about three glyphs fit side by side: size 12 stays at 256, size 100 needs
// 300 and gets 512, and very large sizes stop at 4096.
int atlasWidthFor(float size) {
    int w = 256;
    while (w < size * 3 && w < kMaxAtlasSide) {
        w *= 2;
    }
    return w;
}

// Sizes are rounded to 1/64 point, the step FreeType is given, so 12 becomes "@768" and sizes that
// round alike share one face.
std::string keyOf(const std::string& path, float size) {
    return path + "@" + std::to_string(std::lround(size * 64));
}

// A face for a file on disk, or null when FreeType cannot read it.
std::shared_ptr<FontGlyphs> load(const std::string& path, float size) {
    auto& c = cache();
    const std::string key = keyOf(path, size);
    if (auto it = c.byKey.find(key); it != c.byKey.end()) {
        return it->second;
    }
    auto glyphs = std::make_shared<FontGlyphs>(path, size);
    if (!glyphs->hasFace()) {
        glyphs.reset();
    }
    // Failures are stored as null as well, so an unreadable file is not opened again for each
    // label.
    c.byKey.emplace(key, glyphs);
    return glyphs;
}

}  // namespace

// Sets the box metrics first, so each early return leaves a usable set without a face. An empty
// file name asks for exactly that.
FontGlyphs::FontGlyphs(const std::string& file, float pointSize) : size(pointSize) {
    atlasW = atlasWidthFor(pointSize);
    // Boxes of typical proportions when there is no face at all.
    ascent = size * 0.8f;
    descent = -size * 0.2f;
    auto& c = cache();
    if (!c.ready || file.empty()) {
        return;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(c.library, file.c_str(), 0, &f) != 0) {
        return;
    }
    // Only scalable faces will do, since the metrics below are scaled from units per em. At 72 dpi
    // one point is one pixel, and the size is passed in 1/64 points.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 ||
        FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0) {
        // The destructor closes only a stored face, so a rejected one must be closed here.
        FT_Done_Face(f);
        return;
    }
    face = f;
    const float perUnit = size / static_cast<float>(f->units_per_EM);
    ascent = static_cast<float>(f->ascender) * perUnit;
    descent = static_cast<float>(f->descender) * perUnit;
}

FontGlyphs::~FontGlyphs() {
    if (face != nullptr) {
        FT_Done_Face(asFace(face));
    }
}

// Measures a character once and keeps the result. The returned reference survives later
// insertions, because unordered_map does not move its elements when it grows.
FontGlyph& FontGlyphs::glyph(char32_t ch) {
    if (auto it = glyphs.find(ch); it != glyphs.end()) {
        return it->second;
    }
    FontGlyph g;
    if (face == nullptr) {
        g.advance = ch == U' ' ? size * 0.3f : size * 0.6f;
    } else {
        FT_Face f = asFace(face);
        g.index = FT_Get_Char_Index(f, ch);
        // Unhinted outlines keep the metrics the same on every machine and
        // between the measured and the drawn text.
        if (FT_Load_Glyph(f, g.index, FT_LOAD_NO_HINTING) == 0) {
            // linearHoriAdvance is 16.16 fixed point, so 524288 means 8 pixels. If loading fails
            // the advance stays 0.
            g.advance = static_cast<float>(f->glyph->linearHoriAdvance) / 65536.0f;
        }
    }
    return glyphs.emplace(ch, g).first->second;
}

float FontGlyphs::kerning(unsigned left, unsigned right) const {
    if (face == nullptr || left == 0 || right == 0 || !FT_HAS_KERNING(asFace(face))) {
        return 0;
    }
    FT_Vector k{};
    if (FT_Get_Kerning(asFace(face), left, right, FT_KERNING_UNFITTED, &k) != 0) {
        return 0;
    }
    // Kerning comes in 1/64 pixels: -32 moves the right glyph half a pixel closer.
    return static_cast<float>(k.x) / 64.0f;
}

bool FontGlyphs::rasterise(FontGlyph& g) {
    if (g.rendered) {
        return g.width > 0;
    }
    // Marked before trying, so a glyph without pixels or without room is not rendered again each
    // time; its width of 0 records the failure.
    g.rendered = true;
    if (face == nullptr) {
        return false;
    }
    FT_Face f = asFace(face);
    if (FT_Load_Glyph(f, g.index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_Bitmap& bm = f->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // The copy below takes one byte per pixel, so only 8-bit grey bitmaps fit. The 2 extra pixels
    // are an empty column on each side.
    if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY || w + 2 > atlasW) {
        return false;
    }
    // Glyphs fill the atlas in rows. With width 256 and penX 240, a 20 pixel glyph would need 261,
    // so it starts a new row below the tallest glyph of the current one, one pixel apart.
    if (penX + w + 1 > atlasW) {
        penX = 1;
        penY += rowH + 1;
        rowH = 0;
    }
    const int needed = penY + h + 1;
    if (needed > kMaxAtlasSide) {
        return false;
    }
    // Only the height grows, for example from 0 to 64 when 40 rows are needed. As the width is
    // fixed, pixels already stored keep their place in coverage.
    if (needed > atlasH) {
        int grown = std::max(atlasH, 32);
        while (grown < needed) {
            grown *= 2;
        }
        atlasH = std::min(grown, kMaxAtlasSide);
        coverage.resize(static_cast<std::size_t>(atlasW) * static_cast<std::size_t>(atlasH), 0);
    }
    for (int row = 0; row < h; ++row) {
        // Steps by pitch, not by width, because bitmap rows may be padded.
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::copy(src, src + w,
                  coverage.begin() + static_cast<std::ptrdiff_t>(penY + row) * atlasW + penX);
    }
    g.width = w;
    g.height = h;
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.atlasX = penX;
    g.atlasY = penY;
    penX += w + 1;
    rowH = std::max(rowH, h);
    dirty = true;
    return true;
}

TextureId FontGlyphs::texture(Renderer& renderer) {
    if (atlasH == 0) {
        return 0;
    }
    // One upload covers all glyphs added since the last, so rasterise a whole text before asking
    // for the texture. A texture id is released only through the renderer that made it.
    if (owner != renderer.serial() || dirty || textureId == 0) {
        if (owner == renderer.serial() && textureId != 0) {
            renderer.releaseTexture(textureId);
        }
        // Each pixel is white, with the glyph's coverage as its alpha.
        std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            rgba[i * 4 + 3] = coverage[i];
        }
        textureId = renderer.createTexture(atlasW, atlasH, rgba);
        owner = renderer.serial();
        dirty = false;
    }
    return textureId;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow, and -1 marks one that cannot start a
        // sequence. E2 82 AC has two more: 0x02 becomes 0x82, then 0x20AC.
        int extra = b0 < 0x80         ? 0
                    : (b0 >> 5) == 6  ? 1
                    : (b0 >> 4) == 14 ? 2
                    : (b0 >> 3) == 30 ? 3
                                      : -1;
        char32_t cp = extra == 0   ? b0
                      : extra == 1 ? (b0 & 0x1F)
                      : extra == 2 ? (b0 & 0x0F)
                                   : (b0 & 0x07);
        // A sequence cut off by the end of the text counts as broken, which also keeps the loop
        // below within the text.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            // Skips just the lead byte, so in C3 followed by "B" the "B" is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Shared by every label whose font has not arrived yet.
std::shared_ptr<FontGlyphs> waitingGlyphs(float pointSize) {
    // The prefix keeps this entry apart from the plain boxes, which also use an empty path at the
    // same size.
    auto& waiting = cache().byKey["waiting@" + keyOf("", pointSize)];
    if (!waiting) {
        waiting = std::make_shared<FontGlyphs>("", pointSize);
        waiting->waiting = true;
    }
    return waiting;
}

// Tries the wanted file, the bundled font, the system font and finally plain boxes, so the result
// is never null. Either of the first two returns a waiting set if it is still arriving; a file
// that is present but unreadable moves on to the next choice.
std::shared_ptr<FontGlyphs> fontGlyphs(const std::string& fontFile, float pointSize) {
    auto& assets = Assets::instance();
    const auto path = assets.find(fontFile);
    if (path) {
        if (auto g = load(path->string(), pointSize)) {
            return g;
        }
    } else if (assets.isArriving(fontFile)) {
        return waitingGlyphs(pointSize);
    }
    warnOnce("font-missing:" + fontFile, "font \"" + fontFile +
                                             "\" is missing or unreadable; labels use the " +
                                             "bundled " + kFallbackFont + " instead");
    if (const auto fallback = assets.find(kFallbackFont)) {
        if (auto g = load(fallback->string(), pointSize)) {
            return g;
        }
    } else if (assets.isArriving(kFallbackFont)) {
        return waitingGlyphs(pointSize);
    }
    // A fixed path on disk, loaded without asking Assets.
    if (auto g = load(kSystemFallback, pointSize)) {
        return g;
    }
    warnOnce("font-fallback-missing", std::string("the fallback font ") + kFallbackFont +
                                          " is missing too; labels show plain boxes");
    auto& boxes = cache().byKey[keyOf("", pointSize)];
    if (!boxes) {
        boxes = std::make_shared<FontGlyphs>("", pointSize);
    }
    return boxes;
}

}  // namespace engine
