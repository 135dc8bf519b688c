// A picture made ready for a texture: clear borders cut off, scaled down to
// the size it is drawn at, edge pixels repeated round it; and the pictures
// decoded away from the game thread arrive once each, problems included.
#include "image_prep.hpp"

#include "image_loader.hpp"

#include <engine/log.hpp>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::Image;
using engine::ImageLoader;
using engine::PreparedImage;

Image clearImage(int w, int h) {
    return Image{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 0)};
}

void paint(Image& image, int x0, int y0, int w, int h, std::array<std::uint8_t, 4> rgba) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            std::copy(rgba.begin(), rgba.end(),
                      &image.rgba[(std::size_t(y) * image.width + x) * 4]);
        }
    }
}

std::array<int, 4> pixel(const PreparedImage& p, int x, int y) {
    const std::uint8_t* q = &p.rgba[(std::size_t(y) * p.paddedWidth() + x) * 4];
    return {q[0], q[1], q[2], q[3]};
}

TEST(ImagePrep, KeepsTheOpaquePartWithAClearRimScaledAndPadded) {
    Image image = clearImage(16, 16);
    paint(image, 6, 6, 4, 4, {255, 0, 0, 255});
    struct Case {
        const char* name;
        bool trim;
        float sx, sy;
        int width, height;
    };
    const Case cases[] = {
        {"trimmed, full size", true, 1, 1, 6, 6},
        {"trimmed, half size", true, 0.5f, 0.5f, 3, 3},
        {"trimmed, squeezed across", true, 0.5f, 1, 3, 6},
        {"whole, half size", false, 0.5f, 0.5f, 8, 8},
        {"scales above 1 count as 1", true, 3, 3, 6, 6},
    };
    for (const Case& c : cases) {
        const PreparedImage p = engine::prepareImage(image, c.trim, c.sx, c.sy);
        EXPECT_EQ(p.fullWidth, 16) << c.name;
        EXPECT_EQ(p.width, c.width) << c.name;
        EXPECT_EQ(p.height, c.height) << c.name;
        EXPECT_EQ(p.rgba.size(), std::size_t(p.paddedWidth()) * p.paddedHeight() * 4) << c.name;
        if (c.trim) {
            EXPECT_EQ(p.kept.x0, 5) << c.name;
            EXPECT_EQ(p.kept.x1, 11) << c.name;
        }
        // The pad repeats the edge: the corner of the pad is the first pixel.
        EXPECT_EQ(pixel(p, 0, 0), pixel(p, 1, 1)) << c.name;
        EXPECT_EQ(pixel(p, p.paddedWidth() - 1, p.paddedHeight() - 1),
                  pixel(p, p.paddedWidth() - 2, p.paddedHeight() - 2))
            << c.name;
    }
    // At full size the red square sits one pixel in from the kept area's rim.
    const PreparedImage full = engine::prepareImage(image, true, 1, 1);
    EXPECT_EQ(pixel(full, 1, 1)[3], 0) << "the clear rim";
    EXPECT_EQ(pixel(full, 2, 2), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(ImagePrep, APictureOfOneColourIsKeptAsOnePixel) {
    Image black{300, 200, std::vector<std::uint8_t>(300 * 200 * 4, 0)};
    for (std::size_t i = 3; i < black.rgba.size(); i += 4) {
        black.rgba[i] = 255;
    }
    const PreparedImage p = engine::prepareImage(black, true, 0.7f, 0.9f);
    EXPECT_EQ(p.kept.width(), 300);
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(pixel(p, 1, 1), (std::array<int, 4>{0, 0, 0, 255}));
    paint(black, 299, 199, 1, 1, {0, 0, 1, 255});  // one pixel off: scaled as any other
    EXPECT_EQ(engine::prepareImage(black, true, 0.5f, 0.5f).width, 150);
}

// Clear pixels lend no colour: half a red pixel and half a clear black one
// make a half-clear red, not a dark red.
TEST(ImagePrep, ScalingDownWeighsColourByAlpha) {
    Image image = clearImage(2, 1);
    paint(image, 0, 0, 1, 1, {255, 0, 0, 255});
    const Image one = engine::scaledDown(image, 1, 1);
    EXPECT_EQ(one.rgba, (std::vector<std::uint8_t>{255, 0, 0, 128}));

    // Three pixels into two, across a row and down a column: each new pixel
    // covers one and a half old ones, the middle one shared by both.
    for (const bool down : {false, true}) {
        Image line = down ? clearImage(1, 3) : clearImage(3, 1);
        for (int i = 0; i < 3; ++i) {
            const auto grey = static_cast<std::uint8_t>(90 * i);
            paint(line, down ? 0 : i, down ? i : 0, 1, 1, {grey, grey, grey, 255});
        }
        const Image two = engine::scaledDown(line, down ? 1 : 2, down ? 2 : 1);
        EXPECT_EQ(two.rgba[0], 30) << "down " << down;   // (0 + 0.5 * 90) / 1.5
        EXPECT_EQ(two.rgba[4], 150) << "down " << down;  // (0.5 * 90 + 180) / 1.5
        EXPECT_EQ(two.rgba[7], 255) << "down " << down;
    }
}

TEST(ImageLoader, EveryPictureArrivesOnceWithProblemsSaid) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "image_loader";
    std::filesystem::create_directories(dir);
    Image picture = clearImage(64, 48);
    paint(picture, 8, 8, 20, 20, {0, 255, 0, 255});
    ASSERT_TRUE(engine::writePng((dir / "good.png").string(), picture));
    std::ofstream(dir / "broken.png") << "not a png";

    ImageLoader loader(3);
    std::set<std::string> asked;
    for (int i = 0; i < 30; ++i) {
        const std::string file = "good" + std::to_string(i % 10) + ".png";
        loader.request(
            {file, dir / "good.png", {}, true, 1, 1});  // ten names, each asked three times
        asked.insert(file);
    }
    loader.request({"broken.png", dir / "broken.png", {}, true, 1, 1});
    loader.request({"missing.png", std::nullopt, {}, true, 1, 1});
    // One asked for at once comes at once, whether queued, under way or done.
    const auto now = loader.waitFor({"good3.png", dir / "good.png", {}, true, 0.5f, 0.5f});
    EXPECT_EQ(now.file, "good3.png");
    EXPECT_TRUE(now.problem.empty());

    std::multiset<std::string> got{now.file};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!loader.idle() && std::chrono::steady_clock::now() < deadline) {
        for (auto& r : loader.finished()) {
            got.insert(r.file);
            if (r.file == "broken.png" || r.file == "missing.png") {
                EXPECT_NE(r.problem.find(r.file), std::string::npos) << r.problem;
                EXPECT_EQ(r.image.fullWidth, 64) << "the checkerboard stands in";
            } else {
                EXPECT_TRUE(r.problem.empty()) << r.problem;
                EXPECT_EQ(r.image.width, 22);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& r : loader.finished()) {
        got.insert(r.file);
    }
    asked.insert("broken.png");
    asked.insert("missing.png");
    EXPECT_EQ(got, std::multiset<std::string>(asked.begin(), asked.end()));
}

// A decoder that shares no memory with the loader (the page's worker): it
// gets copies of the files' bytes and answers when the test says, the last
// sent first; or stops, losing what it was sent.
class DecoderElsewhere : public ImageLoader::Away {
public:
    struct Sent {
        std::uint32_t ticket;
        ImageLoader::Ask ask;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Sent> inbox;
    std::vector<Answer> outbox;
    bool stopped = false;

    bool send(std::uint32_t ticket, const ImageLoader::Ask& ask,
              std::vector<std::uint8_t> bytes) override {
        if (stopped) {
            return false;
        }
        inbox.push_back({ticket, ask, std::move(bytes)});
        return true;
    }
    std::optional<Answer> take() override {
        if (stopped || outbox.empty()) {
            return std::nullopt;
        }
        Answer a = std::move(outbox.front());
        outbox.erase(outbox.begin());
        return a;
    }
    bool working() const override { return !stopped; }
    void answerAll() {
        while (!inbox.empty()) {
            Sent s = std::move(inbox.back());
            inbox.pop_back();
            outbox.push_back({s.ticket, ImageLoader::decode(s.ask, s.bytes)});
        }
    }
};

// Pictures for the loader's jobs: one cut at build time, one read whole, one
// whose cut file is not of its area's size (read whole instead), one that
// ends early, one missing.
struct LoaderFixture {
    std::vector<ImageLoader::Job> jobs;
    explicit LoaderFixture(const std::string& name) {
        namespace fs = std::filesystem;
        const auto dir = fs::path(::testing::TempDir()) / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        Image picture = clearImage(40, 30);
        paint(picture, 6, 4, 20, 12, {0, 0, 255, 255});
        paint(picture, 8, 6, 3, 3, {255, 255, 0, 128});
        const auto file = dir / "pic.png";
        EXPECT_TRUE(engine::writePng(file.string(), picture));
        engine::TrimmedPicture t{"pic.png", 40, 30, engine::keptPart(picture), 0, 0};
        const auto cutFile = dir / "pic.cut.png";
        EXPECT_TRUE(engine::writePng(cutFile.string(), engine::cropped(picture, t.kept)));
        engine::TrimmedPicture wrong = t;
        wrong.kept.x1 -= 1;
        const auto broken = dir / "broken.png";
        EXPECT_TRUE(engine::writePng(broken.string(), picture));
        fs::resize_file(broken, 60);
        jobs = {{"cut.png", file, engine::TrimmedPictures::Found{cutFile, t}, true, 0.7f, 0.7f},
                {"whole.png", file, {}, false, 1, 1},
                {"wrong-cut.png", file, engine::TrimmedPictures::Found{cutFile, wrong}, true, 1, 1},
                {"broken.png", broken, {}, true, 1, 1},
                {"missing.png", std::nullopt, {}, true, 1, 1}};
    }
};

void expectSame(const ImageLoader::Result& got, const ImageLoader::Result& want) {
    SCOPED_TRACE(want.file);
    EXPECT_EQ(got.problem, want.problem);
    EXPECT_EQ(got.image.fullWidth, want.image.fullWidth);
    EXPECT_EQ(got.image.kept.x0, want.image.kept.x0);
    EXPECT_EQ(got.image.kept.y1, want.image.kept.y1);
    EXPECT_EQ(got.image.width, want.image.width);
    EXPECT_EQ(got.image.height, want.image.height);
    EXPECT_EQ(got.image.rgba, want.image.rgba);
}

// Every picture, sent away with its bytes and plain numbers, comes back as
// decoding it here would give it (the cut, the fall back to the whole, the
// problems said), and none is decoded on the loader's own thread.
TEST(ImageLoader, ADecoderElsewhereGivesWhatDecodingHereGives) {
    const LoaderFixture fixture("decoder_elsewhere");
    ImageLoader loader(0);
    auto* away = new DecoderElsewhere;
    loader.decodeAway(std::unique_ptr<ImageLoader::Away>(away));
    for (const auto& job : fixture.jobs) {
        loader.request(job);
    }
    std::map<std::string, ImageLoader::Result> got;
    for (int turn = 0; turn < 20 && !loader.idle(); ++turn) {
        loader.work(std::chrono::milliseconds(1));
        away->answerAll();
        for (auto& r : loader.finished()) {
            EXPECT_TRUE(got.emplace(r.file, std::move(r)).second) << "twice: " << r.file;
        }
    }
    ASSERT_EQ(got.size(), fixture.jobs.size());
    for (const auto& job : fixture.jobs) {
        expectSame(got.at(job.file), ImageLoader::run(job));
    }
    EXPECT_EQ(loader.decodes().here, 0);
    EXPECT_EQ(loader.decodes().away, 4) << "the missing one needs no decoder";
}

// A picture wanted at once while it is away is decoded here (its answer,
// when it comes, is dropped); when the decoder stops, what it was sent and
// never answered is decoded here. Each picture still arrives once.
TEST(ImageLoader, WhatTheDecoderElsewhereCannotGiveIsDecodedHere) {
    const LoaderFixture fixture("decoder_elsewhere_stops");
    ImageLoader loader(0);
    auto* away = new DecoderElsewhere;
    loader.decodeAway(std::unique_ptr<ImageLoader::Away>(away));
    for (const auto& job : fixture.jobs) {
        loader.request(job);
    }
    loader.work(std::chrono::milliseconds(1));
    ASSERT_FALSE(away->inbox.empty());
    std::multiset<std::string> got;
    const ImageLoader::Job& wanted = fixture.jobs.front();
    const auto now = loader.waitFor(wanted);
    expectSame(now, ImageLoader::run(wanted));
    got.insert(now.file);
    away->answerAll();
    loader.work(std::chrono::milliseconds(1));
    away->stopped = true;
    for (int turn = 0; turn < 20 && !loader.idle(); ++turn) {
        loader.work(std::chrono::milliseconds(50));
        for (auto& r : loader.finished()) {
            got.insert(r.file);
        }
    }
    std::multiset<std::string> asked;
    for (const auto& job : fixture.jobs) {
        asked.insert(job.file);
    }
    EXPECT_EQ(got, asked);
    EXPECT_FALSE(loader.decodesAway());
    EXPECT_GE(loader.decodes().here, 1);
}

// What sits under an art name may be anything: each of these is refused
// unread (a pipe does not hold the loader, a device or a huge file costs no
// memory) with the reason said, and the checkerboard stands in.
TEST(ImageLoader, ArtThatIsNotASmallPngIsRefusedUnread) {
    namespace fs = std::filesystem;
    const auto dir = fs::path(::testing::TempDir()) / "hostile_art";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.png");
    fs::create_symlink("/dev/zero", dir / "zero.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    // A true PNG header of a small picture, then sparse emptiness to 128 MB.
    ASSERT_TRUE(engine::writePng((dir / "huge.png").string(), clearImage(4, 4)));
    fs::resize_file(dir / "huge.png", std::uintmax_t(128) << 20);
    // A header that says more pixels than the decoder takes: nothing past it is read.
    std::ofstream(dir / "wide.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\0\0\0\0\0\0\x01\x08\x06\0\0\0", 29);
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"folder.png", "folder"},
                 {"zero.png", "device"},
                 {"pipe.png", "pipe"},
                 {"huge.png", "bytes"},
                 {"wide.png", "limit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir / c.file;
        auto loading = std::async(std::launch::async, [&] {
            return ImageLoader::run({c.file, path, {}, true, 1, 1});
        });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            const int writer = ::open((dir / "pipe.png").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            ADD_FAILURE() << "still reading after 10 s";
            loading.wait();
            continue;
        }
        const auto r = loading.get();
        EXPECT_NE(r.problem.find(c.reason), std::string::npos) << r.problem;
        EXPECT_EQ(r.image.fullWidth, 64) << "the checkerboard stands in";
    }
}

}  // namespace

namespace {

// An index line that says a picture larger than any we decode is refused
// with one warning, and the picture is then read from itself.
TEST(TrimmedPictures, AnIndexLinePastTheCapsIsRefusedAndThePictureReadWhole) {
    namespace fs = std::filesystem;
    const auto dir = fs::path(::testing::TempDir()) / "trimmed_past_caps";
    fs::remove_all(dir);
    fs::create_directories(dir / engine::kTrimmedFolder);
    Image picture = clearImage(16, 8);
    paint(picture, 2, 2, 4, 4, {0, 0, 255, 255});
    const auto file = dir / "chair.png";
    ASSERT_TRUE(engine::writePng(file.string(), picture));
    engine::TrimmedPicture t{"chair.png",   2000000000,          2000000000,
                             {0, 0, 16, 8}, fs::file_size(file), engine::fileTime(file)};
    ASSERT_TRUE(engine::writeTrimIndex(dir / engine::kTrimmedFolder / engine::kTrimIndex, {t}));
    engine::setWarningsQuiet(true);
    const int warnings = engine::warningCount();
    engine::TrimmedPictures cut;
    EXPECT_FALSE(cut.find(file));
    EXPECT_EQ(engine::warningCount() - warnings, 1);
    engine::setWarningsQuiet(false);
    const auto r = ImageLoader::run({"chair.png", file, cut.find(file), true, 1, 1});
    EXPECT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_EQ(r.image.fullWidth, 16);
}

// A picture whose clear borders were cut at build time reads exactly as the
// whole picture would; once the picture changes, the cut file is not used.
// One with nothing to cut is read from itself.
TEST(TrimmedPictures, TheCutPartReadsAsTheWholeUntilThePictureChanges) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "trimmed_pictures";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / engine::kTrimmedFolder);
    Image picture = clearImage(64, 48);
    paint(picture, 10, 5, 30, 20, {0, 0, 255, 255});
    paint(picture, 12, 7, 4, 4, {255, 255, 0, 128});
    const auto file = dir / "pic.png";
    ASSERT_TRUE(engine::writePng(file.string(), picture));

    engine::TrimmedPicture t;
    t.name = "pic.png";
    t.fullWidth = 64;
    t.fullHeight = 48;
    t.kept = engine::keptPart(picture);
    t.sourceBytes = std::filesystem::file_size(file);
    t.sourceTime = engine::fileTime(file);
    const auto cutDir = dir / engine::kTrimmedFolder;
    ASSERT_TRUE(engine::writePng((cutDir / "pic.png").string(), engine::cropped(picture, t.kept)));
    Image opaque = clearImage(20, 10);
    paint(opaque, 0, 0, 20, 10, {0, 128, 0, 255});
    paint(opaque, 3, 3, 5, 2, {255, 0, 0, 255});
    const auto opaqueFile = dir / "opaque.png";
    ASSERT_TRUE(engine::writePng(opaqueFile.string(), opaque));
    engine::TrimmedPicture nothingCut{"opaque.png",
                                      20,
                                      10,
                                      {0, 0, 20, 10},
                                      std::filesystem::file_size(opaqueFile),
                                      engine::fileTime(opaqueFile)};
    ASSERT_TRUE(engine::writeTrimIndex(cutDir / engine::kTrimIndex, {t, nothingCut}));
    std::ofstream(cutDir / engine::kTrimIndex, std::ios::app) << "7 7 a line that does not read\n";
    ASSERT_EQ(engine::readTrimIndex(cutDir / engine::kTrimIndex).size(), 2u);

    engine::TrimmedPictures cut;
    const auto found = cut.find(file);
    ASSERT_TRUE(found);
    for (float scale : {1.0f, 0.6f}) {
        const auto whole = ImageLoader::run({"pic.png", file, {}, true, scale, scale});
        const auto fromCut = ImageLoader::run({"pic.png", file, found, true, scale, scale});
        EXPECT_EQ(fromCut.image.kept.x0, whole.image.kept.x0);
        EXPECT_EQ(fromCut.image.kept.y1, whole.image.kept.y1);
        EXPECT_EQ(fromCut.image.fullWidth, 64);
        EXPECT_EQ(fromCut.image.width, whole.image.width);
        EXPECT_EQ(fromCut.image.rgba, whole.image.rgba) << "at scale " << scale;
    }
    const auto itself = cut.find(opaqueFile);
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->file, opaqueFile);
    for (float scale : {1.0f, 0.6f}) {
        const auto whole = ImageLoader::run({"opaque.png", opaqueFile, {}, true, scale, scale});
        const auto read = ImageLoader::run({"opaque.png", opaqueFile, itself, true, scale, scale});
        EXPECT_EQ(read.image.width, whole.image.width);
        EXPECT_EQ(read.image.kept.x1, 20);
        EXPECT_EQ(read.image.rgba, whole.image.rgba) << "at scale " << scale;
    }

    paint(picture, 0, 0, 64, 48, {0, 255, 0, 255});
    ASSERT_TRUE(engine::writePng(file.string(), picture));
    EXPECT_FALSE(engine::TrimmedPictures().find(file)) << "the picture changed after the cut";
}

}  // namespace
