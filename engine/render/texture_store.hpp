// The GL renderer's textures. Images named by file are packed into shared
// atlas pages, so sprites drawn one after another mostly share one texture
// and one draw call; an image not drawn for a while is forgotten (its page
// goes when none of its images is left) and loaded again if it comes back.
// Textures made from pixels (glyph atlases, particle images) keep their own
// GL texture until their owner releases them.
#pragma once

#include <engine/renderer.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Image;

class TextureStore {
public:
    // Where a texture's pixels are: a GL texture and the rectangle of it
    // that 0..1 texture coordinates span.
    struct Place {
        unsigned gl = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        // The region of the picture that was kept, in its own 0..1 coordinates:
        // clear borders are cut off, and what lay there samples clear.
        float ku0 = 0, kv0 = 0, ku1 = 1, kv1 = 1;
        bool whole() const {
            return u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 && ku0 == 0 && kv0 == 0 && ku1 == 1 &&
                   kv1 == 1;
        }
        bool trimmed() const { return ku0 != 0 || kv0 != 0 || ku1 != 1 || kv1 != 1; }
        bool keeps(float u, float v) const;
        // Texture coordinates of the picture into the GL texture's.
        float u(float u) const;
        float v(float v) const;
    };

    // Images unused this many frames are forgotten.
    static constexpr std::uint64_t kForgetAfterFrames = 600;

    TextureStore();
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    TextureId image(const std::string& file);
    TextureId create(int width, int height, std::span<const std::uint8_t> rgba);
    void release(TextureId id);
    // Stores the picture again with its clear borders, for draws that
    // reach into them in a way that cannot be clipped.
    void untrim(TextureId id);
    // Texture 0 and unknown ids give the 1 x 1 white texture.
    Place place(TextureId id) const;
    // Counts frames and forgets what has not been drawn for long.
    void endFrame();
    std::size_t pageCount() const { return pages_.size(); }

private:
    struct Entry {
        Place place;
        int page = -1;     // -1: a GL texture of its own
        std::string file;  // "" for created textures
        std::uint64_t lastUsed = 0;
    };
    struct Shelf {
        int y = 0, height = 0, penX = 0;
    };
    struct Page {
        unsigned gl = 0;
        std::vector<Shelf> shelves;
        int images = 0;
        bool open = true;  // still taking new images
    };
    Place pack(const Image& image, int& pageIndex);
    void dropRoom(const Entry& entry);
    bool fit(Page& page, int w, int h, int& x, int& y) const;
    void forget();

    std::unordered_map<TextureId, Entry> entries_;
    std::unordered_map<std::string, TextureId> byFile_;
    std::unordered_map<int, Page> pages_;
    int nextPage_ = 0;
    int side_ = 2048;
    unsigned white_ = 0;
    TextureId nextId_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
