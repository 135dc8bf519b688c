// The page's home-screen icons: a phone crops the maskable one to a shape
// of its own, which always keeps the circle four fifths of the side across,
// so nothing of the title may lie outside that circle.
#include "tools/web_pack/icons.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned char kSky[3] = {20, 120, 200};
constexpr unsigned char kInk[3] = {250, 10, 10};

void writePlain(const fs::path& file, int w, int h, const unsigned char (&rgb)[3]) {
    std::vector<unsigned char> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgb[0];
        rgba[i + 1] = rgb[1];
        rgba[i + 2] = rgb[2];
        rgba[i + 3] = 255;
    }
    ASSERT_NE(stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4), 0);
}

bool near(const unsigned char* px, const unsigned char (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(px[c]) - int(rgb[c])) > 3) {
            return false;
        }
    }
    return true;
}

TEST(IconsTest, MaskableTitleStaysInsideTheSafeCircle) {
    const fs::path dir = fs::path(testing::TempDir()) / "icons";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A background taller than wide (the loading screen's) and a wide,
    // fully opaque title, so every pixel says whether the title is there.
    writePlain(dir / "bg.png", 600, 800, kSky);
    writePlain(dir / "title.png", 500, 130, kInk);
    ASSERT_TRUE(writeIcons(dir / "bg.png", dir / "title.png", {{512, dir / "icon-512.png"}}));
    ASSERT_TRUE(
        writeMaskableIcon(dir / "bg.png", dir / "title.png", {512, dir / "icon-maskable-512.png"}));

    struct Case {
        const char* file;
        bool titleOutside;  // the plain icon's title may run past the circle
    };
    for (const Case& c : {Case{"icon-maskable-512.png", false}, Case{"icon-512.png", true}}) {
        int w = 0, h = 0, channels = 0;
        unsigned char* px = stbi_load((dir / c.file).string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(px, nullptr) << c.file;
        ASSERT_EQ(w, 512);
        ASSERT_EQ(h, 512);
        int inkOutside = 0, inkInside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (std::size_t(y) * w + x) * 4;
                const bool outside = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) > 0.4 * w;
                if (!near(p, kSky)) {
                    ++(outside ? inkOutside : inkInside);
                }
            }
        }
        stbi_image_free(px);
        EXPECT_GT(inkInside, 512 * 512 / 20) << c.file << ": the title is drawn";
        EXPECT_EQ(inkOutside > 0, c.titleOutside) << c.file << ": " << inkOutside << " pixels";
    }
}

}  // namespace
