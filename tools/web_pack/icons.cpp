// Icons made from the loading screen's art: the centre square of its
// background with the title laid over it. The maskable icon, which a phone
// crops to a circle or a rounded square of its own, keeps the whole title
// inside the circle every such shape leaves (four fifths of the side across).
#include "icons.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <algorithm>
#include <cmath>
#include <iostream>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    // Four bytes a pixel, row after row from the top with no padding, so pixel (x, y) starts at (y
    // * w + x) * 4.
    std::vector<unsigned char> rgba;
};

bool load(const std::filesystem::path& file, Picture& out) {
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` only receives the file's own
    // count.
    unsigned char* data = stbi_load(file.string().c_str(), &out.w, &out.h, &channels, 4);
    if (data == nullptr) {
        std::cerr << "web_pack: cannot read " << file << " for the icons\n";
        return false;
    }
    // Copied so that the vector owns the pixels and stb's buffer can be freed at once.
    out.rgba.assign(data, data + std::size_t(out.w) * std::size_t(out.h) * 4);
    stbi_image_free(data);
    return true;
}

// Stretches to exactly w by h, so keeping the proportions is up to the caller. The zero strides
// mean tightly packed rows.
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
            // Parts of `top` that hang over the edge are skipped.
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) {
                continue;
            }
            const unsigned char* s = &top.rgba[(std::size_t(y) * top.w + x) * 4];
            unsigned char* d = &base.rgba[(std::size_t(by) * base.w + bx) * 4];
            const int a = s[3];
            // Mixes by the alpha of `top` and treats the base as opaque: 200 over 100 at alpha 128
            // gives 38300 / 255 = 150.
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<unsigned char>((s[c] * a + d[c] * (255 - a)) / 255);
            }
            d[3] = 255;
        }
    }
}

// The centre square of the background.
Picture centreSquare(const Picture& bg) {
    const int side = std::min(bg.w, bg.h);
    Picture square{side, side, std::vector<unsigned char>(std::size_t(side) * side * 4)};
    for (int y = 0; y < side; ++y) {
        const int sy = (bg.h - side) / 2 + y;
        std::copy_n(&bg.rgba[(std::size_t(sy) * bg.w + (bg.w - side) / 2) * 4], side * 4,
                    &square.rgba[std::size_t(y) * side * 4]);
    }
    return square;
}

// The title `width` wide laid over the square's centre.
void title(Picture& square, const Picture& words, int width) {
    over(square, resized(words, width, std::max(1, words.h * width / words.w)), square.w / 2,
         square.h / 2);
}

bool save(const Picture& square, int size, const std::filesystem::path& file) {
    const Picture icon = resized(square, size, size);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (stbi_write_png(file.string().c_str(), size, size, 4, icon.rgba.data(), size * 4) == 0) {
        std::cerr << "cannot write the icon " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace

bool writeMaskableIcon(const std::filesystem::path& background,
                       const std::filesystem::path& titleFile, const IconFile& icon) {
    Picture bg, words;
    if (!load(background, bg) || !load(titleFile, words)) {
        return false;
    }
    Picture square = centreSquare(bg);
    // The title's corners on a circle a little inside the safe one (radius
    // 0.4 of the side), so the blur of resizing stays inside too.
    const double safeRadius = 0.38 * square.w;
    const double diagonal = std::hypot(1.0, double(words.h) / double(words.w));
    title(square, words, std::max(1, static_cast<int>(2 * safeRadius / diagonal)));
    return save(square, icon.first, icon.second);
}

bool writeIcons(const std::filesystem::path& background, const std::filesystem::path& titleFile,
                const std::vector<IconFile>& icons) {
    Picture bg, words;
    if (!load(background, bg) || !load(titleFile, words)) {
        return false;
    }
    Picture square = centreSquare(bg);
    title(square, words, square.w * 9 / 10);
    bool ok = true;
    for (const auto& [size, file] : icons) {
        ok = save(square, size, file) && ok;
    }
    return ok;
}
