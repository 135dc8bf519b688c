// The GL renderer drawn into a small offscreen window and read back: where
// design space lands on screen, which way up textures are, how draws batch,
// and what a missing picture looks like.
#include "gl_renderer.hpp"
#include "image.hpp"
#include "scene_pictures.hpp"
#include "texture_store.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/sprite.hpp>

#include <SDL.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::BlendFunc;
using engine::GlRenderer;
using engine::TextureId;
using engine::Vertex;

constexpr int kSide = 32;
constexpr engine::Size kDesign{768, 1024};

struct Pixel {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ =
            SDL_CreateWindow("render", 0, 0, kSide, kSide, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<GlRenderer>();
        engine::setWarningsQuiet(true);
    }
    void TearDown() override {
        renderer_.reset();
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }

    // A quad over the design rectangle (x, y, w, h), y up.
    void quad(TextureId texture, float x, float y, float w, float h,
              std::array<std::uint8_t, 4> rgba = {255, 255, 255, 255}, BlendFunc blend = {}) {
        auto v = [&](float px, float py, float u, float tv) {
            return Vertex{px, py, u, tv, rgba[0], rgba[1], rgba[2], rgba[3]};
        };
        const Vertex corners[4] = {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x + w, y + h, 1, 0),
                                   v(x, y + h, 0, 0)};
        renderer_->drawQuad(texture, corners, blend);
    }

    // Ends the frame and reads it back through a screenshot, top row first.
    engine::Image finish() {
        renderer_->endFrame();
        // One file per test: ctest runs the tests side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto file = std::filesystem::path(::testing::TempDir()) /
                          (std::string("render_") + test->name() + ".png");
        EXPECT_TRUE(renderer_->writeScreenshot(file));
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto image = engine::decodeImage(bytes);
        if (!image || image->width != kSide || image->height != kSide) {
            ADD_FAILURE() << "the screenshot does not read back as " << kSide << " x " << kSide;
            return engine::placeholderImage();  // keeps the pixel reads in bounds
        }
        return *image;
    }

    // Enough turns of the loader and uploads for every picture asked for to
    // be in.
    void pumpAll(std::size_t bytes = std::size_t(4) << 20) {
        for (int i = 0; i < 200; ++i) {
            renderer_->textures().pump(bytes);
        }
    }

    static Pixel at(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
};

void expectPixel(Pixel got, Pixel want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 8) << where;
    EXPECT_NEAR(got.g, want.g, 8) << where;
    EXPECT_NEAR(got.b, want.b, 8) << where;
}

TEST_F(RenderTest, DesignSpaceIsStretchedOverTheDrawableWithYUp) {
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(0, 0, 0, 384, 512, {255, 0, 0, 255});  // the lower-left quarter
    const auto image = finish();
    expectPixel(at(image, 4, kSide - 4), {255, 0, 0}, "lower left");
    expectPixel(at(image, 4, 4), {0, 0, 0}, "upper left");
    expectPixel(at(image, kSide - 4, kSide - 4), {0, 0, 0}, "lower right");
}

// The draws that have the driver compile its code as the window opens keep
// no texture and leave nothing on the frames after them.
TEST_F(RenderTest, PreparingTheDriverLeavesNoTextureAndNothingOnTheNextFrame) {
    renderer_->prepareDrawing();
    EXPECT_EQ(renderer_->textures().textureBytes(), 0u);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(0, 0, 0, 384, 512, {255, 0, 0, 255});
    const auto image = finish();
    expectPixel(at(image, 4, kSide - 4), {255, 0, 0}, "lower left");
    expectPixel(at(image, kSide - 4, 4), {0, 0, 0}, "upper right");
}

TEST_F(RenderTest, TextureRowsRunTopToBottomAndVertexColourTints) {
    // Top row red, bottom row blue.
    const std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 255, 0, 0,   255,
                                              0,   0, 255, 255, 0,   0, 255, 255};
    const TextureId texture = renderer_->createTexture(2, 2, pixels);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(texture, 0, 0, 768, 1024);
    auto image = finish();
    expectPixel(at(image, 4, 2), {255, 0, 0}, "top");
    expectPixel(at(image, 4, kSide - 3), {0, 0, 255}, "bottom");

    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(texture, 0, 0, 768, 1024, {255, 255, 255, 128});
    image = finish();
    expectPixel(at(image, 4, 2), {128, 0, 0}, "half opacity over black");
}

TEST_F(RenderTest, ConsecutiveDrawsOfOneTextureAndBlendShareADrawCall) {
    const std::vector<std::uint8_t> white(4, 255);
    const TextureId a = renderer_->createTexture(1, 1, white);
    const TextureId b = renderer_->createTexture(1, 1, white);
    // Images named by file share an atlas page.
    const TextureId imageA = renderer_->imageTexture("no_such_picture_a.png");
    const TextureId imageB = renderer_->imageTexture("no_such_picture_b.png");
    const BlendFunc additive{770, 1};
    struct Case {
        const char* name;
        std::vector<std::pair<TextureId, BlendFunc>> draws;
        int drawCalls;
    };
    const Case cases[] = {
        {"one texture", {{a, {}}, {a, {}}, {a, {}}}, 1},
        {"flat colour", {{0, {}}, {0, {}}}, 1},
        {"alternating textures", {{a, {}}, {b, {}}, {a, {}}}, 3},
        {"alternating images", {{imageA, {}}, {imageB, {}}, {imageA, {}}}, 1},
        {"an image between textures", {{a, {}}, {imageA, {}}, {a, {}}}, 3},
        {"blend changes", {{a, {}}, {a, additive}, {a, additive}}, 2},
        {"nothing drawn", {}, 0},
    };
    for (const auto& c : cases) {
        renderer_->beginFrame(kSide, kSide, kDesign);
        for (const auto& [texture, blend] : c.draws) {
            quad(texture, 0, 0, 100, 100, {255, 255, 255, 255}, blend);
        }
        renderer_->endFrame();
        EXPECT_EQ(renderer_->drawCalls(), c.drawCalls) << c.name;
    }
}

TEST_F(RenderTest, AnImageLongUndrawnIsForgottenAndLoadsAgainWhenAsked) {
    // Two pictures on one page; only the first is drawn on.
    const TextureId kept = renderer_->imageTexture("picture_kept.png");
    const TextureId dropped = renderer_->imageTexture("picture_dropped.png");
    ASSERT_EQ(renderer_->atlasPages(), 1u);
    for (std::uint64_t frame = 0; frame < engine::TextureStore::kForgetAfterFrames + 240; ++frame) {
        renderer_->beginFrame(kSide, kSide, kDesign);
        quad(renderer_->imageTexture("picture_kept.png"), 0, 0, 768, 1024);
        renderer_->endFrame();
    }
    EXPECT_EQ(renderer_->imageTexture("picture_kept.png"), kept);
    const TextureId again = renderer_->imageTexture("picture_dropped.png");
    EXPECT_NE(again, dropped) << "still held after many frames without a draw";

    // The reloaded picture still draws as itself.
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(again, 0, 0, 768, 1024);
    const auto image = finish();
    expectPixel(at(image, 1, 1), {255, 0, 255}, "the checker of the missing picture");
}

TEST_F(RenderTest, APictureWithClearBordersDrawsAtItsOwnPlaceAndSize) {
    // 64 x 64, clear but for a red 16 x 16 from (24, 24): its clear borders
    // are not stored, yet it must draw exactly as the whole picture would, as
    // a sprite's quad and as plain triangles; also when it is stored at half
    // its size, as the 32-pixel drawable shows it.
    engine::Image picture{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 0)};
    for (int y = 24; y < 40; ++y) {
        for (int x = 24; x < 40; ++x) {
            std::uint8_t* p = &picture.rgba[(std::size_t(y) * 64 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    }
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_bordered";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(engine::writePng((dir / "bordered.png").string(), picture));
    engine::Assets::instance().setArtFolder(dir);

    // On the 32-pixel drawable the square covers pixels 12 to 19.
    auto check = [&](const engine::Image& image, const char* how) {
        expectPixel(at(image, 15, 15), {255, 0, 0}, how);
        expectPixel(at(image, 13, 18), {255, 0, 0}, how);
        expectPixel(at(image, 10, 15), {0, 0, 0}, how);
        expectPixel(at(image, 15, 10), {0, 0, 0}, how);
        expectPixel(at(image, 21, 21), {0, 0, 0}, how);
    };
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("stored at " + std::to_string(scale));
        renderer_->textures().setDrawnScale(scale, scale);
        renderer_->beginFrame(kSide, kSide, kDesign);
        quad(renderer_->imageTexture("bordered.png"), 0, 0, 768, 1024);
        check(finish(), "a quad");

        renderer_->beginFrame(kSide, kSide, kDesign);
        const Vertex corners[4] = {
            {0, 0, 0, 1}, {768, 0, 1, 1}, {768, 1024, 1, 0}, {0, 1024, 0, 0}};
        const std::uint16_t fan[6] = {0, 1, 3, 1, 2, 3};  // not a quad's order: cannot be clipped
        renderer_->drawTriangles(renderer_->imageTexture("bordered.png"), corners, fan, {});
        check(finish(), "triangles");
        renderer_->releaseTexture(renderer_->imageTexture("bordered.png"));
    }
}

// Left half one colour, right half another: a picture of one colour all
// over would be kept as a single pixel.
void writeHalves(const std::filesystem::path& file, int width, int height, Pixel left,
                 Pixel right) {
    engine::Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& c = x < width / 2 ? left : right;
            std::uint8_t* p = &image.rgba[(std::size_t(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = 255;
        }
    }
    ASSERT_TRUE(engine::writePng(file.string(), image));
}

// A picture drawn before it is in is left out of the frame, and said so;
// once in, the same draw shows it. (Small pictures are loaded on the spot.)
TEST_F(RenderTest, APictureNotYetInIsLeftOutAndToldUntilItIs) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_late";
    std::filesystem::create_directories(dir);
    engine::Image green{512, 512, std::vector<std::uint8_t>(512 * 512 * 4, 0)};
    for (std::size_t i = 0; i < green.rgba.size(); i += 4) {
        green.rgba[i + 1] = 255;
        green.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(engine::writePng((dir / "late_picture.png").string(), green));
    ASSERT_TRUE(engine::writePng((dir / "later_picture.png").string(), green));
    engine::Assets::instance().setArtFolder(dir);
    engine::TextureStore& store = renderer_->textures();
    store.setWaitWhenDrawn(false);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("late_picture.png"), 0, 0, 768, 1024);
    auto image = finish();
    EXPECT_TRUE(store.missedThisFrame());
    EXPECT_TRUE(store.waitingForMissed());
    expectPixel(at(image, 1, 1), {0, 0, 0}, "nothing drawn yet");
    for (int i = 0; i < 100 && store.waitingForMissed(); ++i) {
        store.pump(1 << 20);
    }
    EXPECT_FALSE(store.waitingForMissed());
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("late_picture.png"), 0, 0, 768, 1024);
    image = finish();
    EXPECT_FALSE(store.missedThisFrame());
    expectPixel(at(image, 1, 1), {0, 255, 0}, "the picture");

    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("small_and_missing.png"), 0, 0, 768, 1024);
    image = finish();
    EXPECT_FALSE(store.missedThisFrame()) << "a small picture is loaded on the spot";
    expectPixel(at(image, 1, 1), {255, 0, 255}, "the checker of the missing picture");

    // A frame that has left a picture out is not shown: a small one after
    // it waits for the loader too rather than costing that frame.
    store.takeWork();
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("later_picture.png"), 0, 0, 768, 1024);
    quad(renderer_->imageTexture("small_after_a_miss.png"), 0, 0, 768, 1024);
    finish();
    EXPECT_EQ(store.missed().size(), 2u);
    EXPECT_EQ(store.takeWork().loadedOnTheSpot, 0);
    for (int i = 0; i < 100 && store.waitingForMissed(); ++i) {
        store.pump(1 << 20);
    }
    EXPECT_TRUE(store.isReady("small_after_a_miss.png"));
}

// Pictures stay while a scene that shows them lives: the ones a scene was
// about to show and the ones it drew. Each scene's pictures share pages of
// its own, and a page whose scenes are gone takes the next scene's.
TEST_F(RenderTest, AScenesPicturesGoWithItAndTheNextUsesTheirRoom) {
    engine::TextureStore& store = renderer_->textures();
    store.prefetch("first_a.png", 1);
    store.prefetch("shared.png", 1);
    store.prefetch("shared.png", 2);
    store.drawingFor(2);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("drawn_by_second.png"), 0, 0, 10, 10);
    renderer_->endFrame();
    pumpAll();
    for (const char* file : {"first_a.png", "shared.png", "drawn_by_second.png"}) {
        EXPECT_TRUE(store.isReady(file)) << file;
    }
    EXPECT_EQ(store.pageCount(), 2u) << "a page for each scene";

    store.sceneGone(1);
    EXPECT_FALSE(store.isReady("first_a.png"));
    EXPECT_TRUE(store.isReady("shared.png"));
    EXPECT_TRUE(store.isReady("drawn_by_second.png"));
    store.prefetch("third_a.png", 3);
    pumpAll();
    EXPECT_EQ(store.pageCount(), 2u) << "the page the first scene left takes the third's";

    store.sceneGone(2);
    store.sceneGone(3);
    EXPECT_EQ(store.pageCount(), 0u);
    EXPECT_EQ(store.textureBytes(), 0u);
}

// Setting up GL storage costs a driver that keeps textures in main memory
// milliseconds: of the pictures that are in, one that needs a new page (or
// a texture of its own) is taken in per pump, the others in the next ones.
TEST_F(RenderTest, OnePictureThatNeedsNewStorageIsTakenInAPump) {
    engine::TextureStore& store = renderer_->textures();
    const char* files[] = {"scene1.png", "scene2.png", "scene3.png"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        store.prefetch(files[i], i + 1);  // each scene's pictures go on a page of its own
    }
    // Without loader threads the first pump decodes all three (checkerboards, being missing).
    for (std::size_t pumps = 1; pumps <= std::size(files); ++pumps) {
        store.pump(std::size_t(4) << 20);
        EXPECT_EQ(store.pageCount(), pumps);
    }
    for (const char* file : files) {
        EXPECT_TRUE(store.isReady(file)) << file;
    }
}

// Pictures decoded together are taken in from the loader only as fast as
// they go up, so that a scene's pixels do not all wait in memory at once
// beside their textures.
TEST_F(RenderTest, DecodedPicturesWaitInTheLoaderForTheirTurnToGoUp) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_intake";
    std::filesystem::create_directories(dir);
    const char* files[] = {"first.png", "a.png", "b.png", "c.png", "d.png"};
    for (const char* file : files) {
        writeHalves(dir / file, 100, 100, {255, 0, 0}, {0, 0, 255});
    }
    engine::Assets::instance().setArtFolder(dir);
    engine::TextureStore& store = renderer_->textures();
    store.prefetch(files[0], 1);
    pumpAll();
    ASSERT_EQ(store.pageCount(), 1u) << "the rest fit on the page the first made";
    for (const char* file : files) {
        store.prefetch(file, 1);
    }
    constexpr int kPadded = 100 + 2 * engine::PreparedImage::kPad;
    constexpr std::size_t kOnePicture = std::size_t(kPadded) * kPadded * 4;
    constexpr std::size_t kSlice = 16 << 10;  // a fraction of one picture
    // Without loader threads the first pump decodes all four.
    for (int i = 0; i < 100; ++i) {
        store.pump(kSlice);
        EXPECT_LT(store.bytesToUpload(), kSlice + kOnePicture) << "pump " << i;
    }
    for (const char* file : files) {
        EXPECT_TRUE(store.isReady(file)) << file;
    }
    EXPECT_EQ(store.pageCount(), 1u);
}

// A driver that keeps textures in main memory takes all of a page's memory
// when it is made: a scene's page is only as tall as the pictures it waits
// for need, and draws from its rows as a square page would.
TEST_F(RenderTest, AScenesPageIsAsTallAsItsPicturesNeed) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_page_rows";
    std::filesystem::create_directories(dir);
    const char* files[] = {"a.png", "b.png", "c.png"};
    for (const char* file : files) {
        writeHalves(dir / file, 100, 100, {255, 0, 0}, {0, 0, 255});
    }
    engine::Assets::instance().setArtFolder(dir);
    engine::TextureStore& store = renderer_->textures();
    for (const char* file : files) {
        store.prefetch(file, 1);
    }
    pumpAll();
    ASSERT_EQ(store.pageCount(), 1u);
    // Three padded 102 x 102 pictures side by side: 102 rows, in steps of 64.
    EXPECT_EQ(store.textureBytes(), std::size_t(1024) * 128 * 4);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("c.png"), 0, 0, 768, 1024);
    const auto image = finish();
    expectPixel(at(image, 8, 4), {255, 0, 0}, "left half, top");
    expectPixel(at(image, 24, kSide - 4), {0, 0, 255}, "right half, bottom");
}

// A page left with a few pictures once its scenes are gone is not kept for
// them: they load again onto a living scene's page, draw from there as
// before, and the page goes.
TEST_F(RenderTest, APageLeftNearlyEmptyHandsItsLastPicturesOnAndGoes) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_vacate";
    std::filesystem::create_directories(dir);
    for (const char* file : {"first.png", "shared.png", "second.png"}) {
        writeHalves(dir / file, 32, 32, {255, 0, 0}, {0, 0, 255});
    }
    engine::Assets::instance().setArtFolder(dir);
    engine::TextureStore& store = renderer_->textures();
    store.prefetch("first.png", 1);
    store.prefetch("shared.png", 1);
    pumpAll();
    store.prefetch("shared.png", 2);
    store.prefetch("second.png", 2);
    pumpAll();
    ASSERT_EQ(store.pageCount(), 2u) << "a page for each scene";

    store.sceneGone(1);
    EXPECT_TRUE(store.isReady("shared.png")) << "still drawn from the old page while it moves";
    pumpAll();
    EXPECT_EQ(store.pageCount(), 1u);
    ASSERT_TRUE(store.isReady("shared.png"));
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("shared.png"), 0, 0, 768, 1024);
    const auto image = finish();
    expectPixel(at(image, 8, 16), {255, 0, 0}, "left half");
    expectPixel(at(image, 24, 16), {0, 0, 255}, "right half");

    store.sceneGone(2);
    EXPECT_EQ(store.pageCount(), 0u);
    EXPECT_EQ(store.textureBytes(), 0u);
}

// While the budget is full, pictures asked for ahead wait (the first is
// always let through) and load once others go; a picture drawn meanwhile
// loads all the same.
TEST_F(RenderTest, PicturesAskedAheadWaitForRoomInTheBudget) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_budget";
    std::filesystem::create_directories(dir);
    // Each large enough for a texture of its own: 902 x 902 x 4 bytes is
    // about 3.1 MB, 602 x 602 x 4 about 1.4 MB.
    writeHalves(dir / "outgoing.png", 900, 900, {255, 0, 0}, {0, 0, 255});
    for (const char* file : {"incoming_a.png", "incoming_b.png"}) {
        writeHalves(dir / file, 600, 600, {0, 255, 0}, {0, 0, 255});
    }
    engine::Assets::instance().setArtFolder(dir);
    engine::TextureStore& store = renderer_->textures();
    store.setBudget(std::size_t(4) << 20);
    store.prefetch("outgoing.png", 1);
    pumpAll();
    ASSERT_TRUE(store.isReady("outgoing.png"));
    store.prefetch("incoming_a.png", 2);
    store.prefetch("incoming_b.png", 2);
    pumpAll();
    EXPECT_FALSE(store.isReady("incoming_a.png")) << "beyond the budget";
    EXPECT_FALSE(store.isReady("incoming_b.png")) << "beyond the budget";

    store.drawingFor(2);
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(renderer_->imageTexture("incoming_b.png"), 0, 0, 768, 1024);
    expectPixel(at(finish(), 8, 16), {0, 255, 0}, "a picture drawn loads past the budget");
    EXPECT_FALSE(store.isReady("incoming_a.png"));

    store.sceneGone(1);
    pumpAll();
    EXPECT_TRUE(store.isReady("incoming_a.png")) << "loaded once the outgoing picture went";
    store.setBudget(0);
    store.sceneGone(2);
    EXPECT_EQ(store.textureBytes(), 0u);
}

TEST_F(RenderTest, ADrawWithAStrayIndexIsSkippedAndTheBatchStaysWhole) {
    renderer_->beginFrame(kSide, kSide, kDesign);
    quad(0, 0, 0, 768, 512, {0, 255, 0, 255});  // lower half green
    const Vertex v[3] = {{0, 512, 0, 0, 255, 0, 0, 255}, {768, 512}, {768, 1024}};
    const std::uint16_t bad[3] = {0, 1, 7};
    renderer_->drawTriangles(0, v, bad, {});
    const auto image = finish();
    EXPECT_EQ(renderer_->drawCalls(), 1);
    expectPixel(at(image, 4, kSide - 4), {0, 255, 0}, "the good quad");
    expectPixel(at(image, kSide - 2, 2), {0, 0, 0}, "where the bad triangle would be");
}

TEST_F(RenderTest, AMissingOrBrokenImageDrawsTheCheckerboardWithOneWarningEach) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_art";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "broken.png") << "not a png";
    // A 16-bit PNM under a PNG name, and a PNG header of 5000 x 5000 pixels.
    std::ofstream(dir / "pnm.png", std::ios::binary) << "P6 1000 1000 666 ";
    std::ofstream(dir / "huge.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 33)
        << std::string(64, '\0');
    engine::Assets::instance().setArtFolder(dir);

    for (const char* file : {"no_such_picture.png", "broken.png", "pnm.png", "huge.png"}) {
        const int before = engine::warningCount();
        const TextureId first = renderer_->imageTexture(file);
        EXPECT_EQ(renderer_->imageTexture(file), first) << file << " is loaded once";
        EXPECT_EQ(engine::warningCount(), before + 1) << file;

        renderer_->beginFrame(kSide, kSide, kDesign);
        quad(first, 0, 0, 768, 1024);
        const auto image = finish();
        // 8 squares across the 64-pixel checker: 4 screen pixels each on a 32-pixel drawable.
        expectPixel(at(image, 1, 1), {255, 0, 255}, file);
        expectPixel(at(image, 5, 1), {255, 255, 255}, file);
    }
}

// A scene's pictures load when it arrives, with the other frames of any
// numbered one, and go once the scene is drawn no more: here past the
// midpoint of the fade that leaves it.
TEST_F(RenderTest, ScenePicturesComeWithTheirSceneAndGoWithIt) {
    auto& assets = engine::Assets::instance();
    assets.reset();
    assets.setupDefaults();
    auto& director = engine::Director::instance();
    director.reset();
    engine::TextureStore& store = renderer_->textures();
    engine::ScenePictures pictures;

    auto first = engine::Scene::create();
    first->addChild(engine::Sprite::create("ZEL_110620_S1ZInjectionAn1.png"));
    first->addChild(engine::Sprite::create("UI_Home.png"));
    director.runWithScene(std::move(first));
    pictures.update(store);
    pumpAll();
    for (const char* file :
         {"ZEL_110620_S1ZInjectionAn1.png", "ZEL_110620_S1ZInjectionAn4.png", "UI_Home.png"}) {
        EXPECT_TRUE(store.isReady(file)) << file;
    }

    auto second = engine::Scene::create();
    second->addChild(engine::Sprite::create("UI_Home.png"));
    director.replaceScene(std::move(second), engine::Fade{0.5});
    for (int tick = 0; tick < 14; ++tick) {
        director.tick(1.0 / 60);
    }
    pictures.update(store);
    EXPECT_EQ(pictures.scenes(), 2u) << "the outgoing scene is drawn until the fade's midpoint";
    EXPECT_TRUE(store.isReady("ZEL_110620_S1ZInjectionAn4.png"));
    director.tick(1.0 / 60);
    director.tick(1.0 / 60);
    pictures.update(store);
    EXPECT_EQ(pictures.scenes(), 1u);
    EXPECT_FALSE(store.isReady("ZEL_110620_S1ZInjectionAn4.png"));
    EXPECT_TRUE(store.isReady("UI_Home.png")) << "the new scene shows it too";
    director.reset();
    assets.reset();
}

// Over the first half of a fade the incoming scene's pictures beyond the
// budget wait, from the frame the fade starts, and load once the outgoing
// scene's have gone at its midpoint.
TEST_F(RenderTest, AFadesBudgetHoldsTheIncomingPicturesFromItsFirstFrame) {
    auto& assets = engine::Assets::instance();
    assets.reset();
    assets.setupDefaults();
    auto& director = engine::Director::instance();
    director.reset();
    engine::TextureStore& store = renderer_->textures();
    engine::ScenePictures pictures(1);  // nothing beyond what is held

    auto first = engine::Scene::create();
    first->addChild(engine::Sprite::create("UI_Home.png"));
    director.runWithScene(std::move(first));
    pictures.update(store);
    pumpAll();
    ASSERT_TRUE(store.isReady("UI_Home.png"));

    auto second = engine::Scene::create();
    second->addChild(engine::Sprite::create("ZEL_110620_S1ZInjectionAn1.png"));
    director.replaceScene(std::move(second), engine::Fade{0.5});
    director.tick(1.0 / 60);
    pictures.update(store);
    pumpAll();
    EXPECT_EQ(pictures.scenes(), 2u);
    EXPECT_FALSE(store.isReady("ZEL_110620_S1ZInjectionAn1.png")) << "beyond the budget";
    for (int tick = 0; tick < 16; ++tick) {
        director.tick(1.0 / 60);
    }
    pictures.update(store);
    pumpAll();
    EXPECT_EQ(pictures.scenes(), 1u);
    EXPECT_FALSE(store.isReady("UI_Home.png"));
    EXPECT_TRUE(store.isReady("ZEL_110620_S1ZInjectionAn1.png")) << "in once the outgoing went";
    director.reset();
    assets.reset();
}

}  // namespace
