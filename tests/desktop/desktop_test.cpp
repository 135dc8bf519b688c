// The whole game in a window on a virtual X display: each screenshot must
// show its screen, which is checked by laying the generated art over the
// place where the screen puts it.
#include "image.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWindowW = 540, kWindowH = 960;  // the default window
constexpr float kDesignW = 768, kDesignH = 1024;

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

std::optional<engine::Image> readPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return engine::decodeImage(bytes);
}

// Runs the game in a window until game time `at` and returns its screenshot.
// A run that hangs is stopped after five minutes and fails its test.
std::optional<engine::Image> screenshot(const std::string& name, double at,
                                        const std::string& extra = "") {
    fs::create_directories(LS_SCREENSHOT_DIR);
    const fs::path png = fs::path(LS_SCREENSHOT_DIR) / (name + ".png");
    fs::remove(png);
    const std::string command =
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s '-screen 0 "
        "1280x1024x24' '" LS_GAME_BINARY "' --mute --seed 1 " +
        extra + " --screenshot '" + png.string() + "' --until " + std::to_string(at) + " > '" +
        png.string() + ".log' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command << "\n(see " << png << ".log)";
    return readPng(png);
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

Pixel at(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A blank or single-colour frame has few colours; a drawn screen has many.
void expectDrawn(const engine::Image& shot) {
    ASSERT_EQ(shot.width, kWindowW);
    ASSERT_EQ(shot.height, kWindowH);
    std::set<int> colours;
    for (int y = 0; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const Pixel p = at(shot, x, y);
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the frame is (nearly) one colour";
}

// Where a rectangle of design space lands in the window (y up -> y down).
struct ScreenRect {
    float x0, y0, x1, y1;
};
ScreenRect onScreen(float minX, float minY, float maxX, float maxY) {
    return {minX * kWindowW / kDesignW, (kDesignH - maxY) * kWindowH / kDesignH,
            maxX * kWindowW / kDesignW, (kDesignH - minY) * kWindowH / kDesignH};
}

// Samples the middle of a generated picture and the same places of the
// screenshot, where the screen put that picture over the given rectangle;
// the share of opaque samples whose colours agree.
double artMatch(const engine::Image& shot, const std::string& artFile, ScreenRect where) {
    const auto art = readPng(fs::path(LS_GENERATED_DIR) / "placeholders" / artFile);
    EXPECT_TRUE(art.has_value()) << artFile << " was not generated";
    if (!art) {
        return 0;
    }
    int opaque = 0, agree = 0;
    for (float v = 0.3f; v <= 0.7f; v += 0.04f) {
        for (float u = 0.3f; u <= 0.7f; u += 0.04f) {
            const Pixel a = at(*art, int(u * (art->width - 1)), int(v * (art->height - 1)));
            if (a.a < 250) {
                continue;
            }
            ++opaque;
            const int sx = int(where.x0 + u * (where.x1 - where.x0));
            const int sy = int(where.y0 + v * (where.y1 - where.y0));
            agree += near(at(shot, sx, sy), a, 40);
        }
    }
    return opaque ? double(agree) / opaque : 0;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) {
            GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb xauth)";
        }
    }
};

TEST_F(DesktopWindow, LoadingScreenShowsItsTitle) {
    const auto shot = screenshot("loading", 1.0);
    ASSERT_TRUE(shot.has_value());
    expectDrawn(*shot);
    // 600 x 300 at (384, 500) in a layer scaled 0.8 in y about the screen's middle.
    const float y = 512 + 0.8f * (500 - 512);
    EXPECT_GT(artMatch(*shot, "ZEL_110620_loadingtitle.png",
                       onScreen(384 - 300, y - 0.8f * 150, 384 + 300, y + 0.8f * 150)),
              0.7);
}

TEST_F(DesktopWindow, ABotDoneBeforeItsScreenshotIsDueStillWritesIt) {
    // The bot finishes level 1's last stage within seconds and stops in
    // Surgery 2, long before --until: the picture is of that moment.
    const auto shot = screenshot("ended_by_bot", 100000, "--start 1:4:1 --autoplay 1");
    ASSERT_TRUE(shot.has_value()) << "no screenshot written";
    expectDrawn(*shot);
}

TEST_F(DesktopWindow, ABotPlaysOnPastTheStandInAdverts) {
    // Level 1's Next leads through a loading screen that shows a full-screen
    // advert; nobody clicks it away in a bot's run, so it closes by itself.
    const auto shot =
        screenshot("bot_past_adverts", 100000, "--show-ads --start 1:4:1 --autoplay 1");
    ASSERT_TRUE(shot.has_value()) << "no screenshot written";
    expectDrawn(*shot);
}

TEST_F(DesktopWindow, TitleScreenHasItsPlayButtonInPlace) {
    const auto shot = screenshot("title", 12.0);
    ASSERT_TRUE(shot.has_value());
    expectDrawn(*shot);
    // 240 x 240 hanging from (635, 610) in a layer squeezed to 0.8 in y above y = 100;
    // its sway turns it a few degrees, which the middle of the picture barely feels.
    const float top = 100 + 0.8f * 610, bottom = 100 + 0.8f * (610 - 240);
    EXPECT_GT(artMatch(*shot, "ZEL_110620_MS_PlayBtn.png", onScreen(515, bottom, 755, top)), 0.7);
    // The same picture where the chair stands does not match: the sampling tells screens apart.
    EXPECT_LT(artMatch(*shot, "ZEL_110620_MS_PlayBtn.png", onScreen(60, bottom, 300, top)), 0.3);
}

TEST_F(DesktopWindow, SurgeryOneOpensWithTheThermometerInTheTray) {
    // 3 s in, the icon has come into the tray and the hint hand points away from it, upwards.
    const auto shot = screenshot("surgery1_stage1", 3.0, "--start 1");
    ASSERT_TRUE(shot.has_value());
    expectDrawn(*shot);
    // 140 x 140 at the tray point (350, 100) of a layer squeezed to 0.8 in y above y = 100.
    EXPECT_GT(artMatch(*shot, "ZEL_110620_S1TharmP.png",
                       onScreen(280, 100 + 0.8f * 30, 420, 100 + 0.8f * 170)),
              0.7);
}

// The share of pure black pixels in the top and in the bottom `rows` rows.
struct BandBlack {
    double top = 0, bottom = 0;
};
BandBlack blackInBands(const engine::Image& shot, int rows) {
    auto share = [&](int y0, int y1) {
        int black = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < shot.width; x += 2) {
                const Pixel p = at(shot, x, y);
                black += p.r < 8 && p.g < 8 && p.b < 8;
                ++all;
            }
        }
        return all ? double(black) / all : 1.0;
    };
    return {share(0, rows), share(shot.height - rows, shot.height)};
}

TEST_F(DesktopWindow, TheWindowsBandsAboveAndBelowTheLayerAreDrawn) {
    struct Case {
        const char* name;
        double at;
        const char* extra;
    };
    // The layer is squeezed to 0.8 above y = 100, so about a tenth of the
    // window lies above it and a tenth below.
    const Case cases[] = {{"bands_title", 12.0, ""}, {"bands_surgery1", 3.0, "--start 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot = screenshot(c.name, c.at, c.extra);
        ASSERT_TRUE(shot.has_value());
        const BandBlack black = blackInBands(*shot, kWindowH / 12);
        EXPECT_LT(black.top, 0.02);
        EXPECT_LT(black.bottom, 0.02);
    }
}

TEST_F(DesktopWindow, ThePatientStaysInSightUnderAnOpenPopup) {
    // Thermometer, stethoscope, then a tap on the cuff opens the blood-pressure
    // pop-up over the dimmed patient.
    const fs::path script = fs::path(LS_SCREENSHOT_DIR) / "popup.script";
    fs::create_directories(LS_SCREENSHOT_DIR);
    std::ofstream(script) << "wait 1.6\ndrag 350 100 255 470 0.5\nwait 5.5\n"
                             "drag 350 100 435 360 0.4\nwait 8.5\ntap 350 100\n";
    const auto shot =
        screenshot("popup_over_patient", 17.8, "--start 1:1:1 --script '" + script.string() + "'");
    ASSERT_TRUE(shot.has_value());
    expectDrawn(*shot);
    // Above the meter: the patient's eyes, brows and hair, seen through the
    // dimmer and the card. A black dimmer or a solid card leaves one colour.
    std::set<int> colours;
    const float layerY0 = 790, layerY1 = 900;
    const ScreenRect r = onScreen(240, 100 + 0.8f * layerY0, 500, 100 + 0.8f * layerY1);
    for (float y = r.y0; y < r.y1; y += 3) {
        for (float x = r.x0; x < r.x1; x += 3) {
            const Pixel p = at(*shot, int(x), int(y));
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    }
    EXPECT_GE(colours.size(), 6u) << "the patient is hidden under the pop-up";
}

TEST_F(DesktopWindow, TheHeadsUpButtonsAndNextLieWhollyInsideTheLayer) {
    // The healed patient's stage 3 s in: Next has come in beside the level
    // and more-games buttons. The dump of the same moment gives their places.
    const fs::path dump = fs::path(LS_SCREENSHOT_DIR) / "result_buttons.json";
    fs::create_directories(LS_SCREENSHOT_DIR);
    fs::remove(dump);
    const auto shot =
        screenshot("result_buttons", 3.0, "--start 1:4:1 --dump '" + dump.string() + "'");
    ASSERT_TRUE(shot.has_value());
    std::ifstream in(dump);
    ASSERT_TRUE(in) << dump << " was not written";
    const auto state = nlohmann::json::parse(in);
    for (const char* name : {"levelButton", "moreGamesButton", "nextButton"}) {
        SCOPED_TRACE(name);
        const auto& node = state["nodes"][name];
        ASSERT_TRUE(node.is_object());
        // The box at rest: the buttons bounce and breathe, so undo their scale.
        const float x = node["position"][0], y = node["position"][1];
        const float w = float(node["box"][2]) / std::abs(float(node["scale"][0]));
        const float h = float(node["box"][3]) / std::abs(float(node["scale"][1]));
        EXPECT_GE(x - w / 2, 0) << "cut off at the layer's left edge";
        EXPECT_LE(x + w / 2, kDesignW) << "cut off at the layer's right edge";
        // The layer is squeezed to 0.8 in y above y = 100; the top of the window is 1024.
        const float top = 100 + 0.8f * (y + h / 2), bottom = 100 + 0.8f * (y - h / 2);
        EXPECT_GE(bottom, 0);
        EXPECT_LE(top, kDesignH) << "cut off at the window's top";
        // And the window shows it there.
        EXPECT_GT(artMatch(*shot, node["image"], onScreen(x - w / 2, bottom, x + w / 2, top)), 0.6);
    }
}

// The largest difference of one colour channel.
int channelGap(Pixel a, Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// One tool the bot held, as the game wrote it: the frame, the next one with
// the tool hidden, and the one after with the tool back.
struct HeldTool {
    nlohmann::json record;
    std::optional<engine::Image> with, without, again;
};

// Whether some pixel within `radius` of the probe's centre is the tool's:
// hiding the tool changes it, and it is the same again once the tool is back
// (so it is not something else moving there).
bool drawnUnderProbe(const HeldTool& held, float radius) {
    const float cx = held.record["probe"][0], cy = held.record["probe"][1];
    const engine::Image& with = *held.with;
    for (int y = int(cy - radius); y <= int(cy + radius) + 1; ++y) {
        for (int x = int(cx - radius); x <= int(cx + radius) + 1; ++x) {
            if (x < 0 || y < 0 || x >= with.width || y >= with.height ||
                std::hypot(x + 0.5f - cx, y + 0.5f - cy) > radius) {
                continue;
            }
            const Pixel shown = at(with, x, y);
            if (channelGap(shown, at(*held.again, x, y)) <= 2 &&
                channelGap(shown, at(*held.without, x, y)) >= 8) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(DesktopWindow, EveryHeldToolIsDrawnUnderItsTipProbe) {
    // The bot plays the whole game once; at each tool it picks up, once it
    // has moved it, the game writes the frame, the next one with the tool
    // hidden and the one after, and where the tip probe is. A small window
    // keeps the run short; the probe may miss the drawing by 12 units, as
    // the tip test of the play tests allows.
    constexpr int kW = 108, kH = 192;
    const fs::path folder = fs::path(LS_SCREENSHOT_DIR) / "held_tools";
    fs::remove_all(folder);
    const auto end =
        screenshot("held_tools_end", 100000,
                   "--screen " + std::to_string(kW) + "x" + std::to_string(kH) +
                       " --start 1 --autoplay 1,2,3,4,5,6 --tool-shots '" + folder.string() + "'");
    ASSERT_TRUE(end.has_value()) << "the run wrote no last frame";
    const float radius = 12.0f * kW / kDesignW;
    std::map<int, int> checkedInLevel;
    for (int n = 1;; ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%03d", n);
        const fs::path base = folder / stem;
        std::ifstream in(base.string() + ".json");
        if (!in) {
            break;
        }
        HeldTool held;
        held.record = nlohmann::json::parse(in);
        const auto& r = held.record;
        SCOPED_TRACE("level " + r["level"].dump() + " stage " + r["stage"].dump() + " step " +
                     r.value("step", nlohmann::json()).dump() + " " +
                     r.value("tool", std::string("(nothing held)")) + ", shots " + base.string() +
                     "_*.png");
        if (!r["drawn"].get<bool>()) {
            continue;  // held back under its ceiling on purpose
        }
        held.with = readPng(base.string() + "_with.png");
        held.without = readPng(base.string() + "_without.png");
        held.again = readPng(base.string() + "_again.png");
        ASSERT_TRUE(held.with && held.without && held.again) << "a shot is missing";
        ASSERT_EQ(held.with->width, kW);
        EXPECT_TRUE(drawnUnderProbe(held, radius))
            << "the tip probe at (" << r["probe"][0] << ", " << r["probe"][1]
            << ") px lies off the held tool's drawing";
        ++checkedInLevel[r["level"]];
    }
    for (int level = 1; level <= 6; ++level) {
        EXPECT_GT(checkedInLevel[level], 0) << "no held tool was looked at in level " << level;
    }
}

}  // namespace
