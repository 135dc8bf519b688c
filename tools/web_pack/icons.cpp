// Icons made from the loading screen's art: the centre square of its
// background with the title laid over it.
#include "icons.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <algorithm>
#include <iostream>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

bool load(const std::filesystem::path& file, Picture& out) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &out.w, &out.h, &channels, 4);
    if (data == nullptr) {
        std::cerr << "web_pack: cannot read " << file << " for the icons\n";
        return false;
    }
    out.rgba.assign(data, data + std::size_t(out.w) * std::size_t(out.h) * 4);
    stbi_image_free(data);
    return true;
}

Picture resized(const Picture& in, int w, int h) {
    Picture out{w, h, std::vector<unsigned char>(std::size_t(w) * std::size_t(h) * 4)};
    stbir_resize_uint8(in.rgba.data(), in.w, in.h, 0, out.rgba.data(), w, h, 0, 4);
    return out;
}

// Lays `top` over `base` with its centre at (cx, cy).
void over(Picture& base, const Picture& top, int cx, int cy) {
    for (int y = 0; y < top.h; ++y) {
        for (int x = 0; x < top.w; ++x) {
            const int bx = cx - top.w / 2 + x, by = cy - top.h / 2 + y;
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) {
                continue;
            }
            const unsigned char* s = &top.rgba[(std::size_t(y) * top.w + x) * 4];
            unsigned char* d = &base.rgba[(std::size_t(by) * base.w + bx) * 4];
            const int a = s[3];
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<unsigned char>((s[c] * a + d[c] * (255 - a)) / 255);
            }
            d[3] = 255;
        }
    }
}

}  // namespace

bool writeIcons(const std::filesystem::path& background, const std::filesystem::path& title,
                const std::vector<IconFile>& icons) {
    Picture bg, words;
    if (!load(background, bg) || !load(title, words)) {
        return false;
    }
    const int side = std::min(bg.w, bg.h);
    Picture square{side, side, std::vector<unsigned char>(std::size_t(side) * side * 4)};
    for (int y = 0; y < side; ++y) {
        const int sy = (bg.h - side) / 2 + y;
        std::copy_n(&bg.rgba[(std::size_t(sy) * bg.w + (bg.w - side) / 2) * 4], side * 4,
                    &square.rgba[std::size_t(y) * side * 4]);
    }
    const int tw = side * 9 / 10;
    over(square, resized(words, tw, std::max(1, words.h * tw / words.w)), side / 2, side / 2);
    bool ok = true;
    for (const auto& [size, file] : icons) {
        const Picture icon = resized(square, size, size);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (stbi_write_png(file.string().c_str(), size, size, 4, icon.rgba.data(), size * 4) == 0) {
            std::cerr << "cannot write the icon " << file << "\n";
            ok = false;
        }
    }
    return ok;
}
