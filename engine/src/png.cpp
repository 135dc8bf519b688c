// libpng's simplified reader: it reads the header first, which lets the
// size be refused before the decoded rows are allocated, and it reports
// every error through the image instead of jumping out of our code.
#include <engine/png.hpp>

#include <algorithm>
#include <png.h>

namespace engine {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool hasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(
    std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < kPngHeaderBytes || !hasSignature(bytes) ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 8)) {
        return std::nullopt;
    }
    return std::pair{bigEndian(&bytes[16]), bigEndian(&bytes[20])};
}

std::optional<PngPixels> decodePng(std::span<const std::uint8_t> bytes, std::string& why) {
    if (!hasSignature(bytes)) {
        why = "not a PNG file";
        return std::nullopt;
    }
    // The size is checked from the header chunk itself before the decoder
    // sees the file, so nothing is allocated for a size we would refuse.
    const auto size = pngHeaderSize(bytes);
    if (!size) {
        why = "PNG without its header chunk";
        return std::nullopt;
    }
    const auto [width, height] = *size;
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide ||
        std::size_t(width) * height * 4 > kMaxPngBytes) {
        why = "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, over the " + std::to_string(kMaxPngSide) + " x " +
              std::to_string(kMaxPngSide) + " limit";
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        why = std::string("broken PNG header: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    PngPixels out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    if (!read) {
        why = std::string("broken PNG data: ") + image.message;
    }
    png_image_free(&image);
    if (!read) {
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
