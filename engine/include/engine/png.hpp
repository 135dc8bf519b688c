// Decoding the PNG files the game reads from outside (the art folder, the
// images inside particle files). Only PNG is read, and the size in the
// header is checked against a cap before a single pixel is decoded, so a
// hostile or broken file costs neither a crash nor gigabytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Far past any picture of the game: 4096 x 4096 RGBA is 64 MB.
constexpr std::uint32_t kMaxPngSide = 4096;
constexpr std::size_t kMaxPngBytes = std::size_t(64) << 20;
// A PNG is compressed: a file larger than the largest picture it may hold,
// decoded, is not one of ours and is refused unread.
constexpr std::size_t kMaxPngFileBytes = kMaxPngBytes;

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, not premultiplied
};

// The width and height the header says, without decoding: nullopt when the
// bytes do not start like a PNG (signature, then the IHDR chunk).
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(
    std::span<const std::uint8_t> bytes);
// Enough of the file's start for pngHeaderSize.
constexpr std::size_t kPngHeaderBytes = 24;

// A PNG file's bytes, read only once it is known to be a regular file no
// larger than kMaxPngFileBytes whose header says a size within the caps;
// nullopt with the reason in why otherwise.
std::optional<std::vector<std::uint8_t>> readPngFile(const std::filesystem::path& file,
                                                     std::string& why);

// nullopt with the reason in why when the bytes are not a PNG, are broken,
// or say a size over the caps.
std::optional<PngPixels> decodePng(std::span<const std::uint8_t> bytes, std::string& why);

// Takes a picture's RGBA rows as they are decoded, top to bottom.
class PngRows {
public:
    virtual ~PngRows() = default;
    virtual void begin(int width, int height) = 0;
    // The next row, width x 4 bytes, valid during the call.
    virtual void row(const std::uint8_t* rgba) = 0;
};
// Decodes into `rows` a row at a time, so that a large picture need not be
// held whole (an interlaced one, whose rows come in passes, is). False with
// the reason in why as decodePng; rows may have had some rows by then.
bool decodePngRows(std::span<const std::uint8_t> bytes, PngRows& rows, std::string& why);

}  // namespace engine
