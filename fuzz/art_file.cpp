// An art file as the loader reads it: opened by name, its header checked,
// decoded a row at a time into rows cut to a kept region and scaled, or
// refused for the checkerboard. The first byte picks the scale, the next
// four the region's place in a larger picture (as a trim index gives it).
#include "fuzz/fuzz_main.hpp"
#include "fuzz/temp_file.hpp"
#include "image_loader.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const float scale = 0.05f + static_cast<float>(data[0]) / 255.0f * 0.95f;
    const int left = data[1], top = data[2], right = data[3], bottom = data[4];
    const auto file = writeFuzzFile("art.png", data + 5, size - 5);
    engine::ImageLoader::Job whole{"art.png", file, std::nullopt, true, scale, scale};
    const auto r = engine::ImageLoader::run(whole);
    if (r.image.rgba.size() !=
        std::size_t(r.image.paddedWidth()) * std::size_t(r.image.paddedHeight()) * 4) {
        std::abort();
    }
    const auto header = engine::pngHeaderSize({data + 5, size - 5});
    if (header && header->first <= engine::kMaxPngSide && header->second <= engine::kMaxPngSide &&
        header->first > 0 && header->second > 0) {
        engine::TrimmedPicture t;
        t.name = "art.png";
        t.kept = {left, top, left + int(header->first), top + int(header->second)};
        t.fullWidth = t.kept.x1 + right;
        t.fullHeight = t.kept.y1 + bottom;
        engine::ImageLoader::Job cut = whole;
        cut.cut = engine::TrimmedPictures::Found{file, t};
        const auto c = engine::ImageLoader::run(cut);
        if (c.image.rgba.size() !=
            std::size_t(c.image.paddedWidth()) * std::size_t(c.image.paddedHeight()) * 4) {
            std::abort();
        }
    }
    return 0;
}
