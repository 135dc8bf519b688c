// The desktop platform run on SDL's offscreen driver, fed with the SDL events
// a player's mouse, keyboard and window manager would send: what the game
// receives, and when it is sent to the background and back.
#include "image.hpp"

#include <engine/application.hpp>
#include <engine/assets.hpp>
#include <engine/desktop_platform.hpp>
#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/sprite.hpp>

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Director;

// An app with one full-screen layer that writes down every touch and key.
class RecordingApp : public engine::Application {
public:
    // One line per input, in the order it reaches the game: "began 0 384,512" is kind, touch id
    // and design point, "pressed 6" is a key and its engine code. Tests compare the whole list, so
    // an extra or missing event fails as well.
    std::vector<std::string> events;
    int backgrounds = 0, foregrounds = 0;

    // The view gets its design resolution before any scene runs. ExactFit stretches each axis on
    // its own, so in the 540 x 960 window x grows by 768/540 and y by 1024/960; the touch
    // positions the tests expect rest on that.
    bool didFinishLaunching() override {
        auto& director = Director::instance();
        director.setView(engine::Platform::current()->createView("test"));
        director.view()->setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        auto layer = std::make_unique<engine::Layer>();
        layer->init();
        // Captures only `this`, and the listeners below hold copies of it, so they still work
        // after this function returns. Positions are cut to whole numbers, which keeps the
        // expected strings free of float noise.
        auto note = [this](const char* what, const engine::Touch& t) {
            events.push_back(std::string(what) + " " + std::to_string(t.id) + " " +
                             std::to_string(int(t.location.x)) + "," +
                             std::to_string(int(t.location.y)));
        };
        // The comma operator records the touch and then yields true, which claims it; the moves
        // and the end of a touch are expected only after such a began.
        layer->addTouchListener({[note](const engine::Touch& t) { return note("began", t), true; },
                                 [note](const engine::Touch& t) { note("moved", t); },
                                 [note](const engine::Touch& t) { note("ended", t); },
                                 {},
                                 true});
        layer->addKeyListener(
            {[this](int key) { events.push_back("pressed " + std::to_string(key)); },
             [this](int key) { events.push_back("released " + std::to_string(key)); }});
        scene->addChild(std::move(layer));
        director.runWithScene(std::move(scene));
        return true;
    }
    // Stops the director as a real game would, so game time stands still in the background; the
    // card test measures that freeze. The counter shows whether the platform calls this once or
    // repeatedly.
    void didEnterBackground() override {
        ++backgrounds;
        Director::instance().stopAnimation();
    }
    void willEnterForeground() override {
        ++foregrounds;
        Director::instance().startAnimation();
    }
};

// Each test gets a new fixture and so a new app with empty records, but the director, the assets
// and the environment are shared by the whole process and have to be put back by hand.
class DesktopPlatformTest : public ::testing::Test {
protected:
    // The driver has to be chosen before run() builds a platform, since SDL reads the variable
    // when its video starts. The director is a singleton and may still hold the scene of the test
    // before.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Director::instance().reset();
        engine::setWarningsQuiet(true);
    }

    // Runs in fast forward, one tick a frame; `script` maps a frame number to
    // what happens before that frame's tick.
    int run(std::map<int, std::function<void(engine::DesktopPlatform&)>> script, int frames) {
        // The platform lives only for this call. Whatever a test wants from it, such as stats(),
        // has to be copied out by a script step.
        engine::DesktopConfig config;
        config.mute = true;
        config.fastForward = true;
        engine::DesktopPlatform platform(config);
        int frame = 0;
        // Frames count from 0 and the script is looked up before the count goes up. With `frames`
        // = 6 the seventh call, frame 6, still runs its script entry and then quits, so an entry
        // at `frames` sees the state after the last full frame.
        platform.setBeforeTick([&] {
            if (auto it = script.find(frame); it != script.end()) {
                it->second(platform);
            }
            if (++frame > frames) {
                platform.quit();
            }
        });
        return platform.run(app_);
    }

    // SDL_PushEvent copies the event, so a local one is enough. It returns 1 when the event is
    // queued, 0 when a filter drops it and a negative number on error, hence the comparison with
    // 1.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL_Event is a union, so only the member that belongs to the type is filled. Motions always
    // say that the left button is held; whether one falls inside a touch depends on the button
    // events pushed around it.
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    static void key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        push(e);
    }
    // For a size change data1 and data2 carry the new width and height; the other window events
    // here leave them 0.
    static void window(SDL_WindowEventID what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        push(e);
    }

    // Outlives the platform made in run(), so its records can be checked after the loop has ended.
    // A second run in one test would add to them.
    RecordingApp app_;
};

TEST_F(DesktopPlatformTest, MouseIsTouchZeroInDesignSpaceAndEscapeOrBackspaceIsTheBackKey) {
    // All events are queued before a single tick, so their order is tested too. Window y runs down
    // and design y up: (270, 480) becomes 270 * 768 / 540 = 384 and (960 - 480) * 1024 / 960 =
    // 512, and the bottom left corner (0, 960) becomes 0,0.
    const int status = run({{2,
                             [](auto&) {
                                 mouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the middle of 540 x 960
                                 mouse(SDL_MOUSEMOTION, 0, 960);
                                 mouse(SDL_MOUSEBUTTONUP, 0, 960);
                                 mouse(SDL_MOUSEMOTION, 100, 100);  // no button: not a touch
                                 key(SDL_KEYDOWN, SDLK_ESCAPE);
                                 key(SDL_KEYUP, SDLK_ESCAPE);
                                 key(SDL_KEYUP, SDLK_BACKSPACE);
                                 key(SDL_KEYUP, SDLK_a);
                             }}},
                           5);
    EXPECT_EQ(status, 0);
    // Escape gives a press and a release. Backspace is only released, so it adds a lone "released
    // 6", and the letter key adds nothing.
    const std::vector<std::string> want = {"began 0 384,512", "moved 0 0,0", "ended 0 0,0",
                                           "pressed 6",       "released 6",  "released 6"};
    EXPECT_EQ(app_.events, want);
}

TEST_F(DesktopPlatformTest, FingersAreFurtherTouchesEachWithItsOwnId) {
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 across the window
        e.tfinger.y = y;
        push(e);
    };
    // Id 0 belongs to the mouse, so SDL's 77 and 99 become 1 and 2 in the order they come down.
    // Finger 99 has to stay 2 after 77 has lifted, which a plain index into the fingers still down
    // would get wrong.
    run({{2,
          [&](auto&) {
              finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
              finger(SDL_FINGERDOWN, 99, 0.0f, 1.0f);
              finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
              finger(SDL_FINGERMOTION, 99, 1.0f, 1.0f);
              finger(SDL_FINGERUP, 99, 1.0f, 1.0f);
              finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f);  // lifted: nothing
          }}},
        5);
    const std::vector<std::string> want = {"began 1 384,512", "began 2 0,0", "ended 1 384,512",
                                           "moved 2 768,0", "ended 2 768,0"};
    EXPECT_EQ(app_.events, want);
}

TEST_F(DesktopPlatformTest, GameTimeAdvancesInWholeFixedTicks) {
    run({}, 30);
    // Fast forward gives one tick a frame, so the count is exact; the time is a sum of
    // floating-point steps and needs a small tolerance.
    EXPECT_EQ(Director::instance().frames(), 30u);
    EXPECT_NEAR(Director::instance().time(), 30 * engine::kFixedStep, 1e-9);
}

TEST_F(DesktopPlatformTest, ACardKeepsTheAppInTheBackgroundUntilAClickClosesIt) {
    double timeWithCard = 0;
    // The script is called on frames 4 to 10 although game time stands still, which is what lets
    // the click arrive. The tick of frame 3 still runs after showCard, so frames 0 to 3 make the 4
    // steps expected below.
    run({{3, [](auto& p) { p.showCard("Advert", "stand-in"); }},
         {10,
          [&](auto& p) {
              EXPECT_TRUE(p.isCardShown());
              EXPECT_EQ(app_.backgrounds, 1);
              timeWithCard = Director::instance().time();
              mouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // closes the card, reaches no listener
              mouse(SDL_MOUSEBUTTONUP, 270, 480);
          }},
         {12, [](auto& p) { EXPECT_FALSE(p.isCardShown()); }}},
        15);
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 1);
    // Frozen from the card's frame to the click: only the frames before and after count.
    EXPECT_NEAR(timeWithCard, 4 * engine::kFixedStep, 1e-9);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(app_.events.empty()) << app_.events.front();
}

TEST_F(DesktopPlatformTest, MinimisingSendsTheAppToTheBackgroundAndResizingResizesTheView) {
    // An event is handled after the step that pushes it, so the minimise of frame 2 is checked on
    // frame 4, and the restore and the new size after the run.
    run({{2, [](auto&) { window(SDL_WINDOWEVENT_MINIMIZED); }},
         {4,
          [&](auto&) {
              EXPECT_EQ(app_.backgrounds, 1);
              window(SDL_WINDOWEVENT_RESTORED);
              window(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920);
          }}},
        6);
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 1);
    EXPECT_EQ(Director::instance().view()->frameSize(), engine::Size(1080, 1920));
}

// A scene that comes without a fade with a picture still decoding is not
// shown before the picture is in: that frame waits, then shows it.
TEST_F(DesktopPlatformTest, AFrameWaitsForAPictureStillLoadingThenShowsIt) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "desktop_wait";
    std::filesystem::create_directories(dir);
    constexpr int kSide = 2048;  // tens of milliseconds to decode
    // The pixels start as zeros, so setting red and alpha alone gives opaque red.
    engine::Image red{kSide, kSide, std::vector<std::uint8_t>(std::size_t(kSide) * kSide * 4)};
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = 255;
        red.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(engine::writePng((dir / "slow_picture.png").string(), red));
    engine::Assets::instance().reset();
    engine::Assets::instance().setArtFolder(dir);
    const auto shot = dir / "shot.png";
    // A picture left by an earlier run would otherwise pass for this one's.
    std::filesystem::remove(shot);
    engine::FrameStats stats;
    // The sprite, the scene change and the screenshot request share one step, so no frame passes
    // in which the decoding could finish unnoticed.
    run({{3,
          [&](engine::DesktopPlatform& p) {
              auto scene = engine::Scene::create();
              auto* sprite = scene->addChild(engine::Sprite::create("slow_picture.png"));
              sprite->setPosition(384, 512);
              // 768 / 2048 = 0.375 across and 1024 / 2048 = 0.5 up make the square fill the design
              // space, so the screenshot's middle must be red.
              sprite->setScale(768.0f / kSide, 1024.0f / kSide);
              Director::instance().replaceScene(std::move(scene));
              p.requestScreenshot(shot.string());
          }},
         {6, [&](engine::DesktopPlatform& p) { stats = p.stats(); }}},
        6);
    engine::Assets::instance().reset();
    ASSERT_FALSE(stats.scenes.empty());
    EXPECT_EQ(stats.scenes.back().waits, 1) << "the frame that first drew the picture waited";
    std::ifstream in(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto image = engine::decodeImage(bytes);
    ASSERT_TRUE(image) << "no screenshot";
    const std::uint8_t* middle =
        &image->rgba[(std::size_t(image->height / 2) * image->width + image->width / 2) * 4];
    EXPECT_GT(middle[0], 240) << "the first frame shown has the picture";
    EXPECT_LT(middle[1], 15);
}

// Every frame whose own-thread time passes the cap is kept with what ran in
// it; with a cap of 0 every frame is, so each field can be checked against
// what the test did in that frame.
TEST_F(DesktopPlatformTest, AFrameOverTheCapIsKeptWithWhatRanInIt) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "desktop_slow";
    std::filesystem::create_directories(dir);
    constexpr int kSide = 64;
    engine::Image blue{kSide, kSide, std::vector<std::uint8_t>(std::size_t(kSide) * kSide * 4)};
    for (std::size_t i = 0; i < blue.rgba.size(); i += 4) {
        blue.rgba[i + 1] = std::uint8_t(i / 4 % 251);  // not one colour, which is kept as a pixel
        blue.rgba[i + 2] = 255;
        blue.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(engine::writePng((dir / "blue.png").string(), blue));
    engine::Assets::instance().reset();
    engine::Assets::instance().setArtFolder(dir);
    struct Case {
        const char* capMs;
        bool everyFrame;
    };
    // A cap of 0 ms is passed by every frame, one of 100000 ms (100 seconds) by none, so both
    // sides of the comparison are covered.
    for (const Case c : {Case{"0", true}, Case{"100000", false}}) {
        SCOPED_TRACE(c.capMs);
        setenv("LS_SLOW_FRAME_MS", c.capMs, 1);
        // SetUp runs once per test, not per case, so without this the second case would start with
        // the first one's scene.
        Director::instance().reset();
        engine::FrameStats stats;
        constexpr int kChangeAt = 3;
        run({{kChangeAt,
              [](auto&) {
                  auto scene = engine::Scene::create();
                  scene->addChild(engine::Sprite::create("blue.png"))->setPosition(384, 512);
                  scene->addChild(engine::Label::createWithSystemFont("Hi", "Arial", 30));
                  Director::instance().replaceScene(std::move(scene));
              }},
             {6, [&](engine::DesktopPlatform& p) { stats = p.stats(); }}},
            6);
        unsetenv("LS_SLOW_FRAME_MS");
        if (!c.everyFrame) {
            EXPECT_TRUE(stats.slowFrames.empty());
            EXPECT_EQ(stats.slowFrameCount, 0u);
            continue;
        }
        // An assertion, because the loop and the checks after it index this list by frame number.
        ASSERT_EQ(stats.slowFrames.size(), stats.frames);
        EXPECT_EQ(stats.slowFrameCount, stats.frames);
        std::size_t uploaded = 0;
        for (std::size_t i = 0; i < stats.slowFrames.size(); ++i) {
            const engine::FrameStats::SlowFrame& f = stats.slowFrames[i];
            EXPECT_EQ(f.frame, i);
            EXPECT_EQ(f.ticks, 1) << "frame " << i;
            EXPECT_EQ(f.sceneChanged, i == kChangeAt) << "frame " << i;
            EXPECT_EQ(f.scene, i < kChangeAt ? 0u : 1u) << "frame " << i;
            EXPECT_LE(f.tickSeconds + f.pictureSeconds + f.drawSeconds, f.cpuSeconds + 1e-6);
            EXPECT_EQ(f.texturesMade, i == kChangeAt ? 1 : 0) << "the label's glyphs, frame " << i;
            // Before the change nothing may go up. Afterwards the frame of the upload depends on
            // when decoding ends, so the bytes are summed over the run. The 64-pixel picture is
            // drawn 64 * 540 / 768 = 45 wide and 64 * 960 / 1024 = 60 high.
            if (i < kChangeAt) {
                EXPECT_EQ(f.uploadedBytes, 0u) << "frame " << i;
            }
            uploaded += f.uploadedBytes;
        }
        EXPECT_GT(stats.slowFrames[kChangeAt].texturesMadeBytes, 0u);
        // Kept at the size it is drawn in the 540 x 960 window: 45 x 60 and a clear border.
        EXPECT_GE(uploaded, std::size_t(45) * 60 * 4) << "the picture went up in no frame";
    }
    // Leaves no pictures or art folder of this test to the next one.
    engine::Assets::instance().reset();
}

}  // namespace
