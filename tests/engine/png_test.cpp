// The PNG reader on good files of several encodings and on the broken and
// hostile files found against earlier decoders: other formats, sizes far
// past the cap, chunks that claim data the file lacks.
#include "fixture_path.hpp"

#include <engine/png.hpp>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using engine::test::fixture;

std::vector<std::uint8_t> bytesOf(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Png, GoodFilesOfEveryEncodingDecodeToTheSameRgba) {
    // Red, half-clear blue / green, clear white: as 8-bit RGBA, 16-bit RGBA,
    // a palette with transparency and 8-bit RGBA in interlaced passes.
    const std::vector<std::uint8_t> expected = {255, 0,   0, 255, 0,   0,   255, 128,
                                                0,   255, 0, 255, 255, 255, 255, 0};
    for (const char* file :
         {"images/rgba8.png", "images/rgba16.png", "images/palette.png", "images/interlaced.png"}) {
        std::string why;
        const auto png = engine::decodePng(bytesOf(file), why);
        ASSERT_TRUE(png) << file << ": " << why;
        EXPECT_EQ(png->width, 2) << file;
        EXPECT_EQ(png->height, 2) << file;
        EXPECT_EQ(png->rgba, expected) << file;
    }
}

TEST(Png, OtherFormatsAndBrokenOrOversizedPngsAreRefusedWithAReason) {
    const struct {
        const char* file;
        const char* reason;  // a word the reason carries
    } cases[] = {
        {"images/pnm16.ppm", "not a PNG"},    // 16-bit PNM: over-read in the old decoder
        {"images/pnm_big.pgm", "not a PNG"},  // a 14-byte header asking for 636 MB
        {"images/tiny.jpg", "not a PNG"},     // 9 bytes that wrote past an array
        {"images/huge.tga", "not a PNG"},     // 17 bytes that cost gigabytes
        {"images/no_idat.png", "PNG"},        // no image data at all
        {"images/chunk_2gib.png", "PNG"},     // a chunk claiming 2 GiB that is not there
        {"images/truncated.png", "PNG"},      // cut off inside the image data
        {"images/crc_broken.png", "PNG"},     // a damaged header chunk
        {"images/too_wide.png", "limit"},     // 4097 pixels wide
        {"images/too_tall.png", "limit"},     // a million rows
    };
    for (const auto& c : cases) {
        const auto bytes = bytesOf(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        std::string why;
        EXPECT_FALSE(engine::decodePng(bytes, why)) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(engine::decodePng({}, why));
}

// Rows come as they are decoded, not once the whole picture is: a file cut
// off halfway hands over the rows before the cut, each whole, then fails.
TEST(Png, RowsArriveOneAtATimeAsTheyAreDecoded) {
    struct Rows : engine::PngRows {
        int width = 0, height = 0;
        std::vector<std::vector<std::uint8_t>> rows;
        void begin(int w, int h) override {
            width = w;
            height = h;
        }
        void row(const std::uint8_t* rgba) override {
            rows.emplace_back(rgba, rgba + std::size_t(width) * 4);
        }
    } got;
    std::string why;
    EXPECT_FALSE(engine::decodePngRows(bytesOf("images/cut_midway.png"), got, why));
    EXPECT_NE(why.find("PNG"), std::string::npos) << why;
    EXPECT_EQ(got.width, 128);
    EXPECT_EQ(got.height, 64);
    EXPECT_GE(got.rows.size(), 8u);
    EXPECT_LT(got.rows.size(), 64u);
    for (std::size_t y = 0; y < got.rows.size(); ++y) {
        // Row y is 128 pixels of (y, 255 - y, 0, 255).
        std::vector<std::uint8_t> expected;
        for (int x = 0; x < 128; ++x) {
            expected.insert(expected.end(), {std::uint8_t(y), std::uint8_t(255 - y), 0, 255});
        }
        EXPECT_EQ(got.rows[y], expected) << "row " << y;
    }
}

TEST(Png, HeaderSizeIsReadWithoutDecoding) {
    const auto wide = engine::pngHeaderSize(bytesOf("images/too_wide.png"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->first, 4097u);
    EXPECT_EQ(wide->second, 1u);
    EXPECT_FALSE(engine::pngHeaderSize(bytesOf("images/pnm16.ppm")));
    auto cut = bytesOf("images/rgba8.png");
    cut.resize(engine::kPngHeaderBytes - 1);
    EXPECT_FALSE(engine::pngHeaderSize(cut));
}

}  // namespace
