// Where pictures live in GL: pages shared by a scene's pictures, textures of
// their own for the large ones, uploaded a slice at a time.
#include "image.hpp"
#include "texture_store.hpp"

#include <engine/log.hpp>

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kPad = PreparedImage::kPad;
// Small pages waste little room when half full; pictures of at least a
// quarter of a page get a texture of their own.
constexpr int kPageSide = 1024;
constexpr std::size_t kOwnTextureShare = 4;
// A new page is as tall as the pictures its scene still waits for need, with
// room to spare for what packing loses, in steps of this many rows: a driver
// that keeps textures in main memory (Mesa's software one) takes all of a
// page's memory when it is made, filled or not.
constexpr int kPageRowStep = 64;
constexpr double kPackingSlack = 1.15;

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

}  // namespace

TextureStore::TextureStore(int loaderThreads) : loader_(loaderThreads) {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    side_ = std::min(kPageSide, std::max(max, 64));
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = newTexture(1, 1, white);
}

TextureStore::~TextureStore() {
    for (auto& [id, entry] : entries_) {
        if (entry.page < 0 && entry.place.gl != 0) {
            glDeleteTextures(1, &entry.place.gl);
        }
    }
    for (auto& [index, page] : pages_) {
        glDeleteTextures(1, &page.gl);
    }
    glDeleteTextures(1, &white_);
}

// A page whose scenes have all gone may still hold a few pictures that a
// later scene shows too. Rather than keep the whole page for them, they are
// loaded again onto the pages of a scene that lives, and the page goes.
void TextureStore::vacateSparsePages() {
    for (auto& [index, page] : pages_) {
        const bool sparse = page.room.usedArea() * 2 <
                            static_cast<long long>(page.room.width()) * page.room.height();
        if (page.vacating || scenes_.count(page.scene) != 0 || !sparse) {
            continue;
        }
        page.vacating = true;
        for (auto& [id, entry] : entries_) {
            if (entry.page == index && entry.state == State::Ready && !entry.file.empty()) {
                entry.moving = true;
                loader_.request(job(entry.file, true));
            }
        }
    }
}

// The picture loaded again goes onto a page that stays, then leaves the old.
void TextureStore::move(Entry& entry, ImageLoader::Result result) {
    Entry old;
    old.place = entry.place;
    old.page = entry.page;
    old.room = entry.room;
    entry.place = {};
    entry.page = -1;
    entry.pixels = std::move(result.image);
    findRoom(entry);
    entry.rowsUp = 0;
    upload(entry, entry.pixels.paddedHeight());
    dropRoom(old);
    entry.moving = false;
}

// A large picture gets a texture of its own, of its own size, so that no
// page is kept for it alone once its neighbours have gone. The others go on
// a page of the scene they come for, so that the scene's pages go with it;
// failing that, on a page whose scenes have all gone, or on a new one.
void TextureStore::findRoom(Entry& entry) {
    const PreparedImage& p = entry.pixels;
    const int w = p.paddedWidth(), h = p.paddedHeight();
    float sideU = static_cast<float>(side_), sideV = sideU;
    if (ownsTexture(w, h)) {
        entry.page = -1;
        entry.room = {0, 0, w, h};
        entry.place.gl = newTexture(w, h, nullptr);
        madeStorage_ = true;
        glBytes_ += std::size_t(w) * h * 4;
        sideU = static_cast<float>(w);
        sideV = static_cast<float>(h);
    } else {
        const SceneKey scene = entry.scenes.empty() ? drawing_ : entry.scenes.front();
        Page* page = nullptr;
        for (bool adopt : {false, true}) {
            for (auto& [index, candidate] : pages_) {
                const bool fits =
                    !candidate.vacating &&
                    (adopt ? scenes_.count(candidate.scene) == 0 : candidate.scene == scene);
                if (fits && candidate.room.take(w, h, entry.room)) {
                    page = &candidate;
                    page->scene = scene;
                    entry.page = index;
                    break;
                }
            }
            if (page != nullptr) {
                break;
            }
        }
        if (page == nullptr) {
            entry.page = nextPage_++;
            const int rows = pageRows(scene, entry, h);
            page = &pages_.emplace(entry.page, Page{0, AtlasPage(side_, rows), 0, scene})
                        .first->second;
            page->gl = newTexture(side_, rows, nullptr);
            madeStorage_ = true;
            glBytes_ += std::size_t(side_) * rows * 4;
            page->room.take(w, h, entry.room);
        }
        ++page->images;
        entry.place.gl = page->gl;
        sideV = static_cast<float>(page->room.height());
    }
    const PageRect& r = entry.room;
    entry.place.u0 = static_cast<float>(r.x + kPad) / sideU;
    entry.place.v0 = static_cast<float>(r.y + kPad) / sideV;
    entry.place.u1 = static_cast<float>(r.x + kPad + p.width) / sideU;
    entry.place.v1 = static_cast<float>(r.y + kPad + p.height) / sideV;
    const float fw = static_cast<float>(p.fullWidth), fh = static_cast<float>(p.fullHeight);
    entry.place.ku0 = static_cast<float>(p.kept.x0) / fw;
    entry.place.kv0 = static_cast<float>(p.kept.y0) / fh;
    entry.place.ku1 = static_cast<float>(p.kept.x1) / fw;
    entry.place.kv1 = static_cast<float>(p.kept.y1) / fh;
}

bool TextureStore::ownsTexture(int w, int h) const {
    return w > side_ || h > side_ ||
           std::size_t(w) * h * kOwnTextureShare >= std::size_t(side_) * side_;
}

// Rows for a new page of the scene: room for the picture that needs it and
// for the scene's other pictures on their way to a page (asked of the
// loader, or moving off a page that goes), packing's loss added. Those still
// waiting for room in a fade's budget are left out: a page takes its memory
// when it is made, and they may come only once the outgoing scene's go.
int TextureStore::pageRows(SceneKey scene, const Entry& entry, int height) {
    double area = double(entry.pixels.paddedWidth()) * entry.pixels.paddedHeight();
    for (auto& [id, other] : entries_) {
        const bool coming = (other.state == State::Loading && other.requested) || other.moving;
        if (&other == &entry || !coming || other.file.empty() || other.scenes.empty() ||
            other.scenes.front() != scene) {
            continue;
        }
        if (other.estimate == 0) {
            other.estimate = estimate(job(other.file, true));
        }
        const double pixels = double(other.estimate) / 4;
        if (pixels * kOwnTextureShare < double(side_) * side_) {
            area += pixels;
        }
    }
    const int needed = static_cast<int>(std::ceil(area * kPackingSlack / side_));
    const int rows = (std::max(needed, height) + kPageRowStep - 1) / kPageRowStep * kPageRowStep;
    return std::min(rows, side_);
}

// The next rows of the picture up to its texture; the last frees the pixels.
void TextureStore::upload(Entry& entry, int rows) {
    const PreparedImage& p = entry.pixels;
    const int w = p.paddedWidth(), h = p.paddedHeight();
    rows = std::clamp(rows, 0, h - entry.rowsUp);
    if (rows > 0) {
        glBindTexture(GL_TEXTURE_2D, entry.place.gl);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, entry.room.x, entry.room.y + entry.rowsUp, w, rows,
                        GL_RGBA, GL_UNSIGNED_BYTE, &p.rgba[std::size_t(entry.rowsUp) * w * 4]);
        work_.uploadedBytes += std::size_t(rows) * w * 4;
        entry.rowsUp += rows;
    }
    if (entry.rowsUp >= h) {
        entry.pixels = PreparedImage{p.fullWidth, p.fullHeight, p.kept, p.width, p.height, {}};
        entry.state = State::Ready;
    }
}

TextureId TextureStore::create(int width, int height, std::span<const std::uint8_t> rgba) {
    Image image = placeholderImage();
    if (width > 0 && height > 0 && rgba.size() >= std::size_t(width) * height * 4) {
        image =
            Image{width, height, {rgba.begin(), rgba.begin() + std::size_t(width) * height * 4}};
    } else {
        warnOnce("gl:texture", "texture pixels do not fill its size; using the checkerboard");
    }
    const TextureId id = nextId_++;
    Entry& entry = entries_[id];
    entry.place = {newTexture(image.width, image.height, image.rgba.data())};
    entry.room = {0, 0, image.width, image.height};
    glBytes_ += std::size_t(image.width) * image.height * 4;
    ++work_.created;
    work_.createdBytes += std::size_t(image.width) * image.height * 4;
    entry.state = State::Ready;
    return id;
}

void TextureStore::dropRoom(Entry& entry) {
    if (entry.place.gl == 0) {
        return;
    }
    if (entry.page < 0) {
        glDeleteTextures(1, &entry.place.gl);
        glBytes_ -= std::min(glBytes_, std::size_t(entry.room.w) * entry.room.h * 4);
    } else if (auto page = pages_.find(entry.page); page != pages_.end()) {
        page->second.room.giveBack(entry.room);
        if (--page->second.images == 0) {
            const std::size_t bytes =
                std::size_t(page->second.room.width()) * page->second.room.height() * 4;
            glDeleteTextures(1, &page->second.gl);
            pages_.erase(page);
            glBytes_ -= std::min(glBytes_, bytes);
        }
    }
    entry.place = {};
    entry.page = -1;
}

}  // namespace engine
