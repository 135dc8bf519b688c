// Labels: size from the font's metrics, re-measured when the text changes,
// the fallback font for a missing one, a font on its way waited for, and
// glyph quads when drawn.
#include "draw_recorder.hpp"
#include "fixture_path.hpp"
#include "tests/support/harness.hpp"

#include <engine/assets.hpp>
#include <engine/label.hpp>
#include <engine/log.hpp>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace engine;

// DejaVu Sans (the bundled fallback): 2048 units to the em, ascender 1901,
// descender -483, every digit 1303 wide.
constexpr float kEm = 2048, kDigit = 1303, kAscent = 1901, kDescent = -483;

struct MetricsCase {
    const char* text;
    float size;
    int digits;
};

TEST(LabelTest, SizeComesFromTheFontMetrics) {
    test::Harness h;
    const MetricsCase cases[] = {{"0", 24, 1}, {"100", 24, 3}, {"98765", 40, 5}, {"", 30, 0}};
    for (const auto& c : cases) {
        auto label = Label::createWithTTF(c.text, "fonts/DejaVuSans.ttf", c.size);
        const float scale = c.size / kEm;
        EXPECT_NEAR(label->contentSize().width, c.digits * kDigit * scale, 0.01) << c.text;
        EXPECT_NEAR(label->contentSize().height, (kAscent - kDescent) * scale, 0.01) << c.text;
    }
}

TEST(LabelTest, ChangingTheTextRemeasures) {
    test::Harness h;
    auto label = Label::createWithTTF("9", "fonts/DejaVuSans.ttf", 20);
    const float one = label->contentSize().width;
    for (int count = 10; count <= 1000; count *= 10) {
        label->setString(std::to_string(count));
        EXPECT_EQ(label->string(), std::to_string(count));
        EXPECT_NEAR(label->contentSize().width, one * std::to_string(count).size(), 0.01);
    }
    label->setString("");
    EXPECT_EQ(label->contentSize().width, 0);
}

TEST(LabelTest, KerningPairsSitCloser) {
    test::Harness h;
    auto pair = Label::createWithTTF("AV", "fonts/DejaVuSans.ttf", 40);
    auto a = Label::createWithTTF("A", "fonts/DejaVuSans.ttf", 40);
    auto v = Label::createWithTTF("V", "fonts/DejaVuSans.ttf", 40);
    EXPECT_LT(pair->contentSize().width, a->contentSize().width + v->contentSize().width - 0.5f);
}

TEST(LabelTest, MissingOrBrokenFontFallsBackWithOneWarning) {
    test::Harness h;
    auto bundled = Label::createWithTTF("42", "fonts/DejaVuSans.ttf", 24);
    for (const std::string& font :
         {std::string("fonts/no-such-font.ttf"), test::fixture("fonts/broken.ttf")}) {
        const int before = warningCount();
        auto first = Label::createWithTTF("42", font, 24);
        auto second = Label::createWithTTF("42", font, 24);
        EXPECT_EQ(warningCount() - before, 1) << font;
        EXPECT_EQ(first->contentSize(), bundled->contentSize()) << font;
        EXPECT_EQ(second->contentSize(), bundled->contentSize()) << font;
        EXPECT_EQ(first->fontFile(), font);
    }
}

// A font still on its way (the page's fonts pack downloading) is neither
// drawn as boxes nor swapped for the fallback for good: the label draws
// nothing until the file is in, then draws with that font.
TEST(LabelTest, FontOnItsWayIsWaitedForThenUsed) {
    namespace fs = std::filesystem;
    test::Harness h;
    auto& assets = Assets::instance();
    const auto bundled = assets.find("fonts/DejaVuSans.ttf");
    ASSERT_TRUE(bundled);
    const fs::path art = fs::path(testing::TempDir()) / "label-late-font";
    fs::remove_all(art);
    fs::create_directories(art / "fonts");
    assets.setArtFolder(art);
    bool arrived = false;
    assets.setArrivingCheck(
        [&](std::string_view name) { return !arrived && name == "fonts/Late.ttf"; });
    const int warnings = warningCount();

    auto label = Label::createWithTTF("0 0", "fonts/Late.ttf", 24);
    for (int frame = 0; frame < 3; ++frame) {
        test::DrawRecorder early;
        label->draw(early, Affine::identity());
        EXPECT_TRUE(early.batches.empty()) << "frame " << frame;
    }

    fs::copy_file(*bundled, art / "fonts/Late.ttf");
    arrived = true;
    assets.noteArrivals();
    test::DrawRecorder later;
    label->draw(later, Affine::identity());
    ASSERT_EQ(later.batches.size(), 1u);
    EXPECT_EQ(later.batches[0].indices.size(), 12u) << "two digits, the space has no quad";
    EXPECT_NE(later.batches[0].texture, 0u) << "glyphs come from the atlas, boxes have none";
    const auto same = Label::createWithTTF("0 0", "fonts/DejaVuSans.ttf", 24);
    EXPECT_EQ(label->contentSize(), same->contentSize());
    EXPECT_EQ(warningCount(), warnings) << "a font on its way is not missing";
}

TEST(LabelTest, DrawsOneTintedQuadPerVisibleGlyph) {
    test::Harness h;
    auto label = Label::createWithTTF("1 2", "fonts/DejaVuSans.ttf", 32);
    label->setTextColor({10, 200, 30});
    label->setOpacity(128);
    test::DrawRecorder r;
    label->draw(r, Affine::identity());
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].indices.size(), 12u) << "the space has no quad";
    ASSERT_EQ(r.made.size(), 1u);
    EXPECT_EQ(r.batches[0].texture, 1u);
    const float w = label->contentSize().width, hgt = label->contentSize().height;
    for (const Vertex& v : r.batches[0].vertices) {
        EXPECT_EQ(v.r, 10);
        EXPECT_EQ(v.g, 200);
        EXPECT_EQ(v.a, 128);
        EXPECT_GE(v.x, -1);
        EXPECT_LE(v.x, w + 1);
        EXPECT_GE(v.y, -1);
        EXPECT_LE(v.y, hgt + 1);
    }
    // The atlas is kept: drawing the same glyphs again makes no new texture.
    label->setString("21");
    label->draw(r, Affine::identity());
    EXPECT_EQ(r.made.size(), 1u);
    // Every renderer gets its own copy, even one that takes over the memory
    // of a renderer that is gone (as each pass of this loop likely does).
    for (int pass = 0; pass < 2; ++pass) {
        test::DrawRecorder fresh;
        label->draw(fresh, Affine::identity());
        EXPECT_EQ(fresh.made.size(), 1u) << pass;
    }
}

}  // namespace
