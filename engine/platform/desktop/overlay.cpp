/*
 * Draws labelled strips and cards over the window through the renderer's quads. The show, hide and
 * close calls only change strips_ and cards_; draw turns that state into rectangles and text each
 * time it runs. The font is baked into one texture on the first draw that has something to show,
 * and text takes its glyphs from there. Without a font the shapes still appear, unlabelled.
 */
#include "overlay.hpp"

#include "gl_renderer.hpp"

#include <engine/log.hpp>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr int kAtlasSide = 512;
constexpr float kBakedPixels = 32;
// Codes 32 to 126, the printable ASCII characters; textWidth and text both skip others, which
// keeps centring right.
constexpr int kFirstChar = 32, kCharCount = 95;

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

constexpr Color4F kStripColor{1.0f, 0.85f, 0.2f, 0.92f};
constexpr Color4F kRectangleColor{0.55f, 0.85f, 1.0f, 0.92f};
constexpr Color4F kInk{0.1f, 0.1f, 0.15f, 1};
constexpr Color4F kDim{0, 0, 0, 0.6f};
constexpr Color4F kCardColor{1, 1, 1, 1};
constexpr Color4F kCardEdge{0.95f, 0.45f, 0.2f, 1};

// Components must lie within 0 to 1; adding 0.5 rounds to nearest, so 0.85 becomes 217.
Vertex vertex(float x, float y, float u, float v, Color4F c) {
    auto byte = [](float f) { return static_cast<std::uint8_t>(f * 255.0f + 0.5f); };
    return {x, y, u, v, byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

// tried is kept apart from texture so that a failed load is not repeated on every draw.
struct Overlay::Font {
    bool tried = false;
    TextureId texture = 0;
    std::array<stbtt_bakedchar, kCharCount> chars{};
};

Overlay::Overlay() : font_(std::make_unique<Font>()) {}
Overlay::~Overlay() = default;

// A strip already shown at this place is replaced.
void Overlay::showStrip(StripPlace place, std::string label, int heightPixels) {
    strips_[place] = Strip{std::move(label), heightPixels};
}

void Overlay::hideStrip(StripPlace place) {
    strips_.erase(place);
}

void Overlay::showCard(std::string title, std::string label) {
    cards_.push_back(Card{std::move(title), std::move(label)});
}

// The next card in the queue, if there is one, shows from the following draw.
void Overlay::closeCard() {
    if (!cards_.empty()) {
        cards_.pop_front();
    }
}

void Overlay::loadFont(GlRenderer& renderer) {
    font_->tried = true;
    for (const char* path : kFontFiles) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
        // A file that cannot be opened also reads as empty, so the next path is tried.
        if (ttf.empty()) {
            continue;
        }
        std::vector<unsigned char> alpha(kAtlasSide * kAtlasSide);
        // The result is positive only when all characters fitted; zero or a negative count means
        // an incomplete atlas.
        if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakedPixels, alpha.data(), kAtlasSide, kAtlasSide,
                                 kFirstChar, kCharCount, font_->chars.data()) <= 0) {
            continue;
        }
        // White everywhere with the glyph's coverage as alpha, leaving the ink to the vertex
        // colour.
        std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            rgba[i * 4 + 3] = alpha[i];
        }
        font_->texture = renderer.createTexture(kAtlasSide, kAtlasSide, rgba);
        return;
    }
    warnOnce("overlay:font",
             "no DejaVu font found (fonts-dejavu-core); advert stand-ins unlabelled");
}

// In a window 960 high, a box at y 0 with h 50 spans 910 to 960 in the renderer's space.
void Overlay::rect(GlRenderer& r, float x, float y, float w, float h, Color4F c, float height) {
    // x, y: top-left in window pixels (y down); the renderer's space is y up.
    const Vertex quad[4] = {vertex(x, height - y - h, 0, 1, c),
                            vertex(x + w, height - y - h, 1, 1, c),
                            vertex(x + w, height - y, 1, 0, c), vertex(x, height - y, 0, 0, c)};
    r.drawQuad(0, quad, BlendFunc{});
}

float Overlay::textWidth(const std::string& s, float scale) {
    float w = 0;
    for (char ch : s) {
        const int i = static_cast<unsigned char>(ch) - kFirstChar;
        if (i >= 0 && i < kCharCount) {
            w += font_->chars[i].xadvance;
        }
    }
    return w * scale;
}

void Overlay::text(GlRenderer& r, const std::string& s, float cx, float cy, float scale, Color4F c,
                   float height) {
    if (!font_->texture) {
        return;
    }
    // The pen moves in baked pixels; scaling is applied to each quad afterwards.
    float penX = 0, penY = 0;
    const float left = cx - textWidth(s, scale) / 2;
    // The baseline lies below the centre, 11.2 pixels at scale 1, because letters stand above it.
    const float baseline = cy + kBakedPixels * scale * 0.35f;
    for (char ch : s) {
        const int i = static_cast<unsigned char>(ch) - kFirstChar;
        if (i < 0 || i >= kCharCount) {
            continue;
        }
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(font_->chars.data(), kAtlasSide, kAtlasSide, i, &penX, &penY, &q, 1);
        const float x0 = left + q.x0 * scale, x1 = left + q.x1 * scale;
        const float y0 = baseline + q.y0 * scale, y1 = baseline + q.y1 * scale;
        const Vertex quad[4] = {
            vertex(x0, height - y1, q.s0, q.t1, c), vertex(x1, height - y1, q.s1, q.t1, c),
            vertex(x1, height - y0, q.s1, q.t0, c), vertex(x0, height - y0, q.s0, q.t0, c)};
        r.drawQuad(font_->texture, quad, BlendFunc{});
    }
}

void Overlay::draw(GlRenderer& r, float width, float height) {
    if (isEmpty()) {
        return;
    }
    if (!font_->tried) {
        loadFont(r);
    }
    r.setSpace({width, height});
    // A width of 540 gives 1, and 1080 gives 2.
    const float unit = width / 540.0f;  // sizes are tuned for the default window
    for (const auto& [place, strip] : strips_) {
        const float h = static_cast<float>(strip.height);
        const bool rectangle = place == StripPlace::TopRectangle;
        const float w = rectangle ? width * 0.62f : width;
        const float x = (width - w) / 2;
        // The rectangle hangs half its own height below the top edge; other strips touch it.
        const float y = rectangle ? h * 0.5f : 0;
        rect(r, x, y, w, h, rectangle ? kRectangleColor : kStripColor, height);
        // The smaller limit wins: at unit 1, a strip 50 high gets 0.6, and one 32 high gets 0.45.
        const float scale = std::min(0.6f * unit, 0.45f * h / kBakedPixels);
        text(r, strip.label, width / 2, y + h / 2, scale, kInk, height);
    }
    if (!cards_.empty()) {
        // Only the front card is drawn. Later quads cover earlier ones, so the order is dimming,
        // edge, card, text.
        const Card& card = cards_.front();
        rect(r, 0, 0, width, height, kDim, height);
        const float cw = width * 0.8f, ch = height * 0.4f;
        const float x = (width - cw) / 2, y = (height - ch) / 2;
        const float edge = 8 * unit;
        // A larger box behind the card leaves a border 8 units wide showing.
        rect(r, x - edge, y - edge, cw + 2 * edge, ch + 2 * edge, kCardEdge, height);
        rect(r, x, y, cw, ch, kCardColor, height);
        text(r, card.title, width / 2, y + ch * 0.25f, 0.9f * unit, kInk, height);
        text(r, card.label, width / 2, y + ch * 0.5f, 0.6f * unit, kInk, height);
        text(r, "Click to close", width / 2, y + ch * 0.78f, 0.55f * unit, kCardEdge, height);
    }
}

void Overlay::releaseTextures(GlRenderer& renderer) {
    if (font_->texture) {
        renderer.releaseTexture(font_->texture);
        font_->texture = 0;
    }
    // Lets the next draw that has something to show bake the font again.
    font_->tried = false;
}

}  // namespace engine
