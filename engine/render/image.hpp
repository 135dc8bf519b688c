// Decoding image files into RGBA pixels for the GL renderer, and the
// checkerboard that stands in for a picture that cannot be had.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

// PNG only, within the engine's size caps; nullopt (and the reason in why,
// when given) when the bytes are anything else, broken or too big.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes, std::string* why = nullptr);
// The image an asset name gives: found through the asset lookup and decoded,
// or the placeholder with one warning per name when missing, broken or
// refused.
Image loadImageOrPlaceholder(const std::string& file);
// Magenta and white squares: loud enough that a missing picture is noticed.
Image placeholderImage();
// Rows top to bottom; false when the file cannot be written.
bool writePng(const std::string& file, const Image& image);

}  // namespace engine
