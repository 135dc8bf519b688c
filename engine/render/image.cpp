// Images come in through the engine's PNG reader. stb_image_write is
// compiled here with static linkage, so another part of the program may
// carry its own copy without a clash.
#include "image.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>
#include <engine/png.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

// On success the pixels are moved, not copied, and why is left untouched; it is written only when
// decoding fails.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes, std::string* why) {
    std::string reason;
    auto png = decodePng(bytes, reason);
    if (!png) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return std::nullopt;
    }
    return Image{png->width, png->height, std::move(png->rgba)};
}

Image placeholderImage() {
    constexpr int kSide = 64, kSquare = 8;
    Image image{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4)};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Squares alternate by the parity of their column plus row: pixel (8, 0) gives 1 and
            // is white, (8, 8) gives 2 and is magenta. Only the green byte differs.
            const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            std::uint8_t* p = &image.rgba[(std::size_t(y) * kSide + x) * 4];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return image;
}

// The caller gets a drawable image in every case. Both failures warn under the same key, so a name
// that is first missing and later broken is reported once.
Image loadImageOrPlaceholder(const std::string& file) {
    const auto bytes = Assets::instance().readBytes(file);
    if (!bytes) {
        warnOnce("image:" + file, "image '" + file + "' not found; drawing a checkerboard");
        return placeholderImage();
    }
    std::string why;
    auto image = decodeImage(*bytes, &why);
    if (!image) {
        warnOnce("image:" + file,
                 "image '" + file + "' is refused (" + why + "); drawing a checkerboard");
        return placeholderImage();
    }
    // Without the move, returning the optional's content would copy all the pixels.
    return std::move(*image);
}

// The rows must be tightly packed, 4 bytes a pixel, since the stride passed is width * 4. stb
// returns 0 on failure.
bool writePng(const std::string& file, const Image& image) {
    return stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

}  // namespace engine
