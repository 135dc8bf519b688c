// stb_image and stb_image_write are compiled here with static linkage, so
// another part of the program may carry its own copy without a clash.
#include "image.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <climits>

namespace engine {

std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        return std::nullopt;
    }
    Image image{w, h, std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * h * 4)};
    stbi_image_free(pixels);
    return image;
}

Image placeholderImage() {
    constexpr int kSide = 64, kSquare = 8;
    Image image{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4)};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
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

Image loadImageOrPlaceholder(const std::string& file) {
    const auto bytes = Assets::instance().readBytes(file);
    if (!bytes) {
        warnOnce("image:" + file, "image '" + file + "' not found; drawing a checkerboard");
        return placeholderImage();
    }
    auto image = decodeImage(*bytes);
    if (!image) {
        warnOnce("image:" + file, "image '" + file + "' cannot be decoded (" +
                                      stbi_failure_reason() + "); drawing a checkerboard");
        return placeholderImage();
    }
    return std::move(*image);
}

bool writePng(const std::string& file, const Image& image) {
    return stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

}  // namespace engine
