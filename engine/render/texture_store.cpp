#include "texture_store.hpp"

#include "image.hpp"

#include <engine/log.hpp>

#include <GLES2/gl2.h>
#include <algorithm>

namespace engine {

namespace {

// Edge pixels repeated round each image, so filtering never reaches a neighbour.
constexpr int kPad = 1;
// Small pages waste little room when half full; pictures larger than a page get
// a texture of their own.
constexpr int kPageSide = 1024;

GLuint newTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Clamped and without mipmaps, so pictures of any size work on ES 2 and WebGL 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

// The image with its edge pixels repeated kPad times all round.
std::vector<std::uint8_t> padded(const Image& image) {
    const int w = image.width + 2 * kPad, h = image.height + 2 * kPad;
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - kPad, 0, image.height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - kPad, 0, image.width - 1);
            std::copy_n(&image.rgba[(std::size_t(sy) * image.width + sx) * 4], 4,
                        &out[(std::size_t(y) * w + x) * 4]);
        }
    }
    return out;
}

// The smallest rectangle holding every pixel that is not fully clear, grown by
// one clear pixel where there is room, so that sampling past it reads clear.
struct Kept {
    int x0, y0, x1, y1;  // x1, y1 past the end
};
Kept keptPart(const Image& image) {
    Kept k{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &image.rgba[std::size_t(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] != 0) {
                k.x0 = std::min(k.x0, x);
                k.x1 = std::max(k.x1, x + 1);
                k.y0 = std::min(k.y0, y);
                k.y1 = std::max(k.y1, y + 1);
            }
        }
    }
    if (k.x0 >= k.x1) {
        return {0, 0, 1, 1};  // all clear: one clear pixel is the picture
    }
    return {std::max(0, k.x0 - 1), std::max(0, k.y0 - 1), std::min(image.width, k.x1 + 1),
            std::min(image.height, k.y1 + 1)};
}

Image crop(const Image& image, const Kept& k) {
    Image out{k.x1 - k.x0, k.y1 - k.y0, {}};
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(&image.rgba[(std::size_t(y + k.y0) * image.width + k.x0) * 4],
                    std::size_t(out.width) * 4, &out.rgba[std::size_t(y) * out.width * 4]);
    }
    return out;
}

}  // namespace

bool TextureStore::Place::keeps(float u, float v) const {
    constexpr float kSlack = 1e-5f;
    return u >= ku0 - kSlack && u <= ku1 + kSlack && v >= kv0 - kSlack && v <= kv1 + kSlack;
}

float TextureStore::Place::u(float u) const {
    const float local = std::clamp((u - ku0) / (ku1 - ku0), 0.0f, 1.0f);
    return u0 + local * (u1 - u0);
}

float TextureStore::Place::v(float v) const {
    const float local = std::clamp((v - kv0) / (kv1 - kv0), 0.0f, 1.0f);
    return v0 + local * (v1 - v0);
}

TextureStore::TextureStore() {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    side_ = std::min(kPageSide, std::max(max, 64));
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = newTexture(1, 1, white);
}

TextureStore::~TextureStore() {
    for (auto& [id, entry] : entries_) {
        if (entry.page < 0) {
            glDeleteTextures(1, &entry.place.gl);
        }
    }
    for (auto& [index, page] : pages_) {
        glDeleteTextures(1, &page.gl);
    }
    glDeleteTextures(1, &white_);
}

// Shelves, top to bottom: an image goes on the first shelf that is tall
// enough without being much taller, else on a new shelf below.
bool TextureStore::fit(Page& page, int w, int h, int& x, int& y) const {
    for (Shelf& shelf : page.shelves) {
        if (shelf.height >= h && shelf.height <= 2 * h + 16 && shelf.penX + w <= side_) {
            x = shelf.penX;
            y = shelf.y;
            shelf.penX += w;
            return true;
        }
    }
    const int bottom =
        page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    if (bottom + h > side_) {
        return false;
    }
    page.shelves.push_back({bottom, h, w});
    x = 0;
    y = bottom;
    return true;
}

TextureStore::Place TextureStore::pack(const Image& image, int& pageIndex) {
    const int w = image.width + 2 * kPad, h = image.height + 2 * kPad;
    if (w > side_ || h > side_) {
        pageIndex = -1;
        return {newTexture(image.width, image.height, image.rgba.data())};
    }
    int x = 0, y = 0;
    Page* page = nullptr;
    if (auto it = pages_.find(nextPage_ - 1); it != pages_.end() && it->second.open) {
        if (fit(it->second, w, h, x, y)) {
            page = &it->second;
            pageIndex = nextPage_ - 1;
        } else {
            it->second.open = false;
        }
    }
    if (page == nullptr) {
        pageIndex = nextPage_++;
        page = &pages_[pageIndex];
        page->gl = newTexture(side_, side_, nullptr);
        fit(*page, w, h, x, y);
    }
    const auto pixels = padded(image);
    glBindTexture(GL_TEXTURE_2D, page->gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ++page->images;
    const float s = static_cast<float>(side_);
    return {page->gl, (x + kPad) / s, (y + kPad) / s, (x + kPad + image.width) / s,
            (y + kPad + image.height) / s};
}

TextureId TextureStore::image(const std::string& file) {
    if (auto it = byFile_.find(file); it != byFile_.end()) {
        entries_[it->second].lastUsed = frame_;
        return it->second;
    }
    const Image image = loadImageOrPlaceholder(file);
    const Kept k = keptPart(image);
    Entry entry;
    entry.place = pack(crop(image, k), entry.page);
    const float w = float(image.width), h = float(image.height);
    entry.place.ku0 = k.x0 / w;
    entry.place.kv0 = k.y0 / h;
    entry.place.ku1 = k.x1 / w;
    entry.place.kv1 = k.y1 / h;
    entry.file = file;
    entry.lastUsed = frame_;
    const TextureId id = nextId_++;
    entries_.emplace(id, std::move(entry));
    byFile_.emplace(file, id);
    return id;
}

TextureId TextureStore::create(int width, int height, std::span<const std::uint8_t> rgba) {
    Image image = placeholderImage();
    if (width > 0 && height > 0 && rgba.size() >= std::size_t(width) * height * 4) {
        image =
            Image{width, height, {rgba.begin(), rgba.begin() + std::size_t(width) * height * 4}};
    } else {
        warnOnce("gl:texture", "texture pixels do not fill its size; using the checkerboard");
    }
    Entry entry;
    entry.place = {newTexture(image.width, image.height, image.rgba.data())};
    const TextureId id = nextId_++;
    entries_.emplace(id, entry);
    return id;
}

void TextureStore::dropRoom(const Entry& entry) {
    if (entry.page < 0) {
        glDeleteTextures(1, &entry.place.gl);
    } else if (auto page = pages_.find(entry.page);
               page != pages_.end() && --page->second.images == 0) {
        glDeleteTextures(1, &page->second.gl);
        pages_.erase(page);
    }
}

void TextureStore::untrim(TextureId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.file.empty() || !it->second.place.trimmed()) {
        return;
    }
    Entry& entry = it->second;
    const Image image = loadImageOrPlaceholder(entry.file);
    int page = -1;
    const Place whole = pack(image, page);  // before the old room goes, which may take its page
    dropRoom(entry);
    entry.place = whole;
    entry.page = page;
}

void TextureStore::release(TextureId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) {
        return;
    }
    Entry& entry = it->second;
    dropRoom(entry);
    if (!entry.file.empty()) {
        byFile_.erase(entry.file);
    }
    entries_.erase(it);
}

TextureStore::Place TextureStore::place(TextureId id) const {
    const auto it = id ? entries_.find(id) : entries_.end();
    return it == entries_.end() ? Place{white_} : it->second.place;
}

void TextureStore::endFrame() {
    if (++frame_ % 120 == 0) {
        forget();
    }
}

void TextureStore::forget() {
    std::vector<TextureId> stale;
    for (const auto& [id, entry] : entries_) {
        if (!entry.file.empty() && frame_ - entry.lastUsed > kForgetAfterFrames) {
            stale.push_back(id);
        }
    }
    for (TextureId id : stale) {
        const int page = entries_[id].page;
        release(id);
        // A page that lost images takes no new ones: its freed room is not reused.
        if (auto it = pages_.find(page); it != pages_.end()) {
            it->second.open = false;
        }
    }
}

}  // namespace engine
