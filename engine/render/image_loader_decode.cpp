// The decoding every decoder of pictures shares, from a file's bytes to the
// pixels a texture takes: the desktop's worker threads, the game thread and
// the page's own worker (a second small program built from this file) all
// run it, so a picture comes out the same wherever it was decoded.
#include "image_loader.hpp"

#include <engine/png.hpp>

namespace engine {

namespace {

// The kept area's own file, prepared a few rows at a time so that a large
// picture is never held at its file's size; none when the file is not a
// PNG of the area's size, or is broken.
std::optional<PreparedImage> preparedCut(const ImageLoader::Ask& ask,
                                         std::span<const std::uint8_t> bytes, std::string& why) {
    const auto size = pngHeaderSize(bytes);
    if (!size || size->first != std::uint32_t(ask.kept.width()) ||
        size->second != std::uint32_t(ask.kept.height())) {
        why = "its cut file is not of its kept area's size";
        return std::nullopt;
    }
    PreparedRows rows(ask.kept, ask.fullWidth, ask.fullHeight, ask.scaleX, ask.scaleY);
    if (!decodePngRows(bytes, rows, why)) {
        return std::nullopt;
    }
    return rows.finish();
}

}  // namespace

ImageLoader::Decoded ImageLoader::decode(const Ask& ask, std::span<const std::uint8_t> bytes) {
    Decoded out;
    if (ask.cut) {
        out.image = preparedCut(ask, bytes, out.why);
        return out;
    }
    if (auto image = decodeImage(bytes, &out.why)) {
        out.image = prepareImage(std::move(*image), ask.trim, ask.scaleX, ask.scaleY);
    }
    return out;
}

}  // namespace engine
