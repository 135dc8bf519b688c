// A single-line TrueType label. The layout is measured from the shared
// glyph metrics alone, so headless runs know its size and a read-out that
// changes every few frames costs a handful of map look-ups.
#include "font_cache.hpp"

#include <engine/assets.hpp>
#include <engine/label.hpp>
#include <engine/log.hpp>
#include <engine/renderer.hpp>

#include <cmath>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

constexpr float kMaxPointSize = 512;

// Any size the range test rejects is replaced here, so the font cache only sees sizes above 0 and
// up to 512. For example, 600 becomes 512, while 0, -3, NaN and infinity become 12.
float sanePointSize(float size) {
    if (std::isfinite(size) && size > 0 && size <= kMaxPointSize) {
        return size;
    }
    const float used = std::isfinite(size) && size > kMaxPointSize ? kMaxPointSize : 12.0f;
    // The bad size is part of the key, so each different one is reported once.
    warnOnce("label-size:" + std::to_string(size), "label point size " + std::to_string(size) +
                                                       " is not usable; drawing at " +
                                                       std::to_string(used));
    return used;
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label::~Label() = default;

std::unique_ptr<Label> Label::createWithTTF(std::string text, std::string fontFile,
                                            float pointSize) {
    auto label = std::unique_ptr<Label>(new Label);
    label->text_ = std::move(text);
    label->font_ = std::move(fontFile);
    label->size_ = sanePointSize(pointSize);
    // Reloads go through fontPath_, because createWithSystemFont later replaces font_ with the
    // name the caller gave.
    label->fontPath_ = label->font_;
    // The count is taken before the glyph lookup, so an asset arriving in between still looks new
    // to fontReady and triggers another try.
    label->arrivalsSeen_ = Assets::instance().arrivals();
    label->glyphs_ = fontGlyphs(label->fontPath_, label->size_);
    label->relayout();
    return label;
}

// No font service here: a name that is a font file (or is found as one by
// the asset lookup) is used, anything else falls back like a missing TTF.
std::unique_ptr<Label> Label::createWithSystemFont(std::string text, std::string fontName,
                                                   float pointSize) {
    std::string file = fontName;
    // "Body" is looked up as "Body.ttf", while "Body.otf" keeps its own extension.
    if (std::filesystem::path(file).extension().empty()) {
        file += ".ttf";
    }
    auto label = createWithTTF(std::move(text), file, pointSize);
    label->font_ = std::move(fontName);
    return label;
}

void Label::setString(std::string text) {
    // Setting the same text again costs one comparison and leaves the content size alone.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    relayout();
}

// Adds up advances and pair kerning: advances 10 and 12 with kerning -1 give a width of 21. Must
// run after every change to text_ or glyphs_, and needs glyphs_ set. It has to space glyphs as
// draw does, or the content size stops matching what is drawn.
void Label::relayout() {
    float width = 0;
    unsigned previous = 0;
    for (char32_t c : decodeUtf8(text_)) {
        const FontGlyph& g = glyphs_->glyph(c);
        width += glyphs_->kerning(previous, g.index) + g.advance;
        previous = g.index;
    }
    // The height is the font's full line height, whatever the text, so an empty label has zero
    // width but keeps its height. Descent is negative below the baseline: ascent 15 and descent -5
    // give 20.
    setContentSize({std::max(width, 0.0f), glyphs_->ascent - glyphs_->descent});
}

// While the font is still awaited, the glyphs are fetched again only when the arrival count has
// moved, not on every frame. A new fetch brings new metrics, so the content size can change from
// within draw.
bool Label::fontReady() {
    if (!glyphs_->waiting) {
        return true;
    }
    const std::uint64_t arrivals = Assets::instance().arrivals();
    if (arrivals != arrivalsSeen_) {
        arrivalsSeen_ = arrivals;
        glyphs_ = fontGlyphs(fontPath_, size_);
        relayout();
    }
    return !glyphs_->waiting;
}

void Label::draw(Renderer& renderer, const Affine& world) {
    // An empty label returns before fontReady, so it does not poll for its font.
    if (text_.empty() || !fontReady()) {
        return;
    }
    const auto alpha = static_cast<std::uint8_t>(opacity());
    // Local y = 0 is the bottom of the content box, so the baseline sits above it by the depth of
    // the descent: 5 for a descent of -5.
    const float baseline = -glyphs_->descent;
    struct Box {
        float x0, y0, x1, y1;
        const FontGlyph* g;
    };
    // Boxes are collected first and turned into vertices in a second pass, once the atlas has its
    // final size for this text.
    std::vector<Box> boxes;
    float pen = 0;
    unsigned previous = 0;
    for (char32_t c : decodeUtf8(text_)) {
        FontGlyph& g = glyphs_->glyph(c);
        pen += glyphs_->kerning(previous, g.index);
        previous = g.index;
        if (!glyphs_->hasFace()) {
            // No font at all: a visible box for every glyph but spaces.
            if (c != U' ') {
                // The box leaves a tenth of the advance free on both sides: at pen 40 with advance
                // 20 it spans x 42 to 58. The null glyph marks it as having no atlas area.
                boxes.push_back({pen + g.advance * 0.1f, baseline, pen + g.advance * 0.9f,
                                 baseline + glyphs_->ascent * 0.9f, nullptr});
            }
        } else if (glyphs_->rasterise(g)) {
            // A glyph that rasterise turns down gets no box, but the pen still moves on by its
            // advance below.
            const float x0 = pen + static_cast<float>(g.left);
            const float y1 = baseline + static_cast<float>(g.top);
            boxes.push_back(
                {x0, y1 - static_cast<float>(g.height), x0 + static_cast<float>(g.width), y1, &g});
        }
        pen += g.advance;
    }
    if (boxes.empty()) {
        return;
    }
    // The atlas may have grown while rasterising, so UVs come after.
    const TextureId tex = glyphs_->hasFace() ? glyphs_->texture(renderer) : 0;
    const float aw = static_cast<float>(glyphs_->atlasWidth());
    // At least 1, so an atlas without rows cannot cause a division by zero.
    const float ah = static_cast<float>(std::max(glyphs_->atlasHeight(), 1));
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(boxes.size() * 4);
    indices.reserve(boxes.size() * 6);
    for (const Box& b : boxes) {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        if (b.g != nullptr) {
            u0 = static_cast<float>(b.g->atlasX) / aw;
            u1 = static_cast<float>(b.g->atlasX + b.g->width) / aw;
            v0 = static_cast<float>(b.g->atlasY) / ah;
            v1 = static_cast<float>(b.g->atlasY + b.g->height) / ah;
        }
        // Corners are moved to world space here, so the renderer gets finished positions.
        auto vertex = [&](float x, float y, float u, float v) {
            const Vec2 p = world.apply(Vec2{x, y});
            return Vertex{p.x, p.y, u, v, color_.r, color_.g, color_.b, alpha};
        };
        const auto base = static_cast<std::uint16_t>(vertices.size());
        // The lower edge takes v1 and the upper edge v0, because atlas rows count downwards while
        // y points up. Swapping them would flip the glyphs.
        vertices.push_back(vertex(b.x0, b.y0, u0, v1));
        vertices.push_back(vertex(b.x1, b.y0, u1, v1));
        vertices.push_back(vertex(b.x1, b.y1, u1, v0));
        vertices.push_back(vertex(b.x0, b.y1, u0, v0));
        // Two triangles share the diagonal from corner 0 to corner 2; the second box, with base 4,
        // gives 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(base + k));
        }
        // Indices are 16 bits wide, so drawing stops after 16383 boxes (65532 vertices) and the
        // rest of the text is dropped rather than wrapping round to earlier vertices.
        if (vertices.size() + 4 > 65535) {
            break;
        }
    }
    renderer.drawTriangles(tex, vertices, indices, {});
}

}  // namespace engine
