// Randomly damaged particle, atlas and skeleton files: every reader either
// refuses the file with a reason or returns something a node can use, and
// nodes built from the damaged files simulate and draw without trouble.
// Seeded, and bounded by a number of rounds (LS_FUZZ_ROUNDS to run longer).
#include "fixture_path.hpp"
#include "particle_config.hpp"
#include "skeleton_data.hpp"
#include "tests/support/harness.hpp"

#include <engine/layer.hpp>
#include <engine/particle_system.hpp>
#include <engine/random.hpp>
#include <engine/renderer.hpp>
#include <engine/skeleton.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Feeds damaged copies of real asset files to the particle, atlas and skeleton parsers. Each test
// loads its seed files, takes them in turn, damages one per round from a fixed random seed and
// parses the result. A refusal must carry an error text; an accepted result goes through checks of
// the ranges and indices that later code relies on. For particles and skeletons, every 25th round,
// if accepted, is also written to a temporary folder and loaded as a node that is updated and
// drawn. Each test ends by requiring that enough inputs were accepted.
int rounds(int normal) {
    const char* env = std::getenv("LS_FUZZ_ROUNDS");
    // Text that is not a number reads as 0 and is raised to 1, so a test always runs at least one
    // round.
    return env != nullptr ? std::max(1, std::atoi(env)) : normal;
}

// Binary mode keeps every byte, line endings included. A file that cannot be opened gives an empty
// string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Looks only at the top level of each folder. With the error code, a folder that is missing is
// skipped instead of throwing, so callers must check that something was found. The order of files
// within a folder is up to the file system, so the same round can damage a different file on
// another machine.
std::vector<std::string> seeds(const std::vector<fs::path>& dirs, const std::string& ext) {
    std::vector<std::string> out;
    for (const auto& dir : dirs) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (e.path().extension() == ext) {
                out.push_back(slurp(e.path()));
            }
        }
    }
    return out;
}

// Pieces that steer damage towards the interesting paths of each format.
const char* kTokens[] = {"<dict>",
                         "</dict>",
                         "<array>",
                         "</array>",
                         "<key>maxParticles</key>",
                         "<real>",
                         "</real>",
                         "<integer>",
                         "nan",
                         "-1",
                         "1e30",
                         "99999",
                         "\n",
                         "\n\n",
                         ":",
                         ",",
                         "{",
                         "}",
                         "[",
                         "]",
                         "\"",
                         "null",
                         "\"stepped\"",
                         "rotate: true",
                         "size: ",
                         "bounds: ",
                         "-7",
                         "<data>H4sI",
                         "=",
                         "\r\n"};

// Applies one to four edits to its own copy. The length and position are taken afresh for every
// edit because the one before may have changed the size, even down to nothing.
std::string mutate(std::string s, Random& rnd) {
    const int edits = rnd.uniformInt(1, 4);
    for (int e = 0; e < edits; ++e) {
        const auto n = static_cast<int>(s.size());
        // For an empty string the position is 0, which is still valid for inserting, erasing and
        // cutting; only overwriting a byte needs the extra check below.
        const auto at = static_cast<std::size_t>(rnd.uniformInt(0, std::max(0, n - 1)));
        switch (rnd.uniformInt(0, 5)) {
            case 0:
                if (n > 0) {
                    s[at] = static_cast<char>(rnd.uniformInt(0, 255));
                }
                break;
            case 1:
                s.insert(at, 1, static_cast<char>(rnd.uniformInt(0, 255)));
                break;
            case 2:
                // A count that reaches past the end is cut off there, so this may remove fewer
                // bytes than drawn.
                s.erase(at, static_cast<std::size_t>(rnd.uniformInt(1, 64)));
                break;
            case 3: {
                const auto len = static_cast<std::size_t>(rnd.uniformInt(1, 128));
                // Doubles a stretch in place: "abcdef" with position 2 and length 3 becomes
                // "abcdecdef". This yields repeated keys, entries and list items.
                s.insert(at, s.substr(at, len));
                break;
            }
            case 4:
                s.insert(at, kTokens[rnd.uniformInt(0, std::size(kTokens) - 1)]);
                break;
            default:
                // Cuts the text off at the position, as in a half-written file; position 0 leaves
                // it empty.
                s.resize(at);
                break;
        }
    }
    return s;
}

// Damage that keeps the JSON well-formed: values swapped for ones of other
// types or absurd sizes, members dropped. It reaches the shape checks that
// byte damage mostly stops at the syntax.
void reshape(nlohmann::json& j, Random& rnd, int depth = 0) {
    const nlohmann::json kOdd[] = {nullptr,
                                   -1,
                                   1e30,
                                   -1e30,
                                   0.5,
                                   "stepped",
                                   "",
                                   "root",
                                   nlohmann::json::array(),
                                   nlohmann::json::object(),
                                   true};
    // One value in twenty is swapped whole and not looked into further. The root is exempt, or
    // many rounds would end at the first type check.
    if (depth > 0 && rnd.uniformInt(0, 19) == 0) {
        j = kOdd[rnd.uniformInt(0, std::size(kOdd) - 1)];
        return;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (rnd.uniformInt(0, 29) == 0) {
                // About one member in thirty is dropped. erase returns the next member, so the
                // iterator must not be advanced again on this path.
                it = j.erase(it);
            } else {
                reshape(*it, rnd, depth + 1);
                ++it;
            }
        }
    } else if (j.is_array()) {
        // Array items may change but are not dropped, so a list keeps its length unless the list
        // itself is replaced.
        for (auto& item : j) {
            reshape(item, rnd, depth + 1);
        }
    }
}

std::string mutateJson(const std::string& seed, Random& rnd) {
    // Half the rounds get raw byte damage and half get damage to the parsed values, so both the
    // syntax errors and the checks behind them are reached.
    if (rnd.uniformInt(0, 1) == 0) {
        return mutate(seed, rnd);
    }
    // With exceptions off, a seed that is not valid JSON gives a discarded value instead of
    // throwing. It is neither object nor array, so reshape leaves it as it is.
    auto j = nlohmann::json::parse(seed, nullptr, false);
    reshape(j, rnd);
    return j.dump();
}

bool finite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The asserts leave only this function, not the test that calls it, and they need it to return
// void. The input is printed with nearly every failure so that the case can be replayed.
void checkParticleConfig(const ParticleConfig& c, const std::string& input) {
    ASSERT_GE(c.maxParticles, 0) << input;
    ASSERT_LE(c.maxParticles, kMaxParticles) << input;
    // -1 is the one negative duration allowed. NaN fails both halves, so duration needs no place
    // in the list of finite values below.
    ASSERT_TRUE(c.duration == -1 || c.duration >= 0) << input;
    ASSERT_GE(c.emissionRate, 0) << input;
    ASSERT_GE(c.life, 0) << input;
    // Bounds the size together with its variation, taking absolute values because either may be
    // negative. A NaN makes the comparison false and is caught here too.
    ASSERT_LE(std::abs(c.startSize) + std::abs(c.startSizeVar), kMaxParticleSize) << input;
    ASSERT_LE(std::abs(c.endSize) + std::abs(c.endSizeVar), kMaxParticleSize) << input;
    ASSERT_TRUE(finite({c.emissionRate, c.life, c.lifeVar, c.angle, c.angleVar, c.speed, c.speedVar,
                        c.gravity.x, c.gravity.y, c.radialAccel, c.tangentialAccel, c.maxRadius,
                        c.minRadius, c.rotatePerSecond, c.startColor.r, c.endColor.a}))
        << input;
    if (c.image) {
        // Four bytes per pixel, so a 2 x 3 image needs 24. The cast comes first so that the
        // product is not worked out in int, where large sizes would overflow.
        ASSERT_EQ(c.image->rgba.size(),
                  static_cast<std::size_t>(c.image->width) * c.image->height * 4);
    }
}

TEST(ParserFuzzTest, DamagedParticleFilesAreRefusedOrSafe) {
    test::Harness h;
    const auto inputs =
        seeds({test::fixture("particles"), fs::path(LS_PROJECT_ASSET_DIR) / "particles"}, ".plist");
    ASSERT_FALSE(inputs.empty());
    Random rnd(2024);
    // The process id keeps test processes that run side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("ls-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto scene = Scene::create();
    Scene* stage = h.showScene(std::move(scene));
    NullRenderer renderer;
    int accepted = 0;
    const int n = rounds(3000);
    for (int i = 0; i < n; ++i) {
        // The rounds walk through the seeds in a circle, so with three files round 4 damages the
        // second one.
        const std::string input = mutate(inputs[static_cast<std::size_t>(i) % inputs.size()], rnd);
        std::string error, warning;
        const auto config = parseParticleConfig(input, error, warning);
        if (!config) {
            ASSERT_FALSE(error.empty()) << input;
            continue;
        }
        ++accepted;
        checkParticleConfig(*config, input);
        // Now and then the whole way: load the damaged file, run and draw it.
        if (i % 25 == 0) {
            const fs::path file = dir / ("round" + std::to_string(i) + ".plist");
            // The temporary stream closes the file at the end of the statement, before the
            // particle system loads it.
            std::ofstream(file, std::ios::binary) << input;
            auto* ps = stage->addChild(ParticleSystem::create(file.string()));
            // The loop below goes on using the raw pointer, so the system must not take itself off
            // the stage when it finishes.
            ps->setAutoRemoveOnFinish(false);
            // Half a second of simulated time.
            for (int t = 0; t < 30; ++t) {
                ps->update(1.0f / 60);
            }
            ps->draw(renderer, Affine::identity());
            ASSERT_LE(ps->particleCount(), kMaxParticles);
            stage->removeChild(ps);
        }
    }
    fs::remove_all(dir);
    // The damage is mild often enough that the readers' accepting paths run.
    EXPECT_GT(accepted, n / 20);
}

// Only the text is parsed here and no node is built, so this test needs no harness.
TEST(ParserFuzzTest, DamagedAtlasesAreRefusedOrSafe) {
    const auto inputs =
        seeds({test::fixture("skeletons"), fs::path(LS_PROJECT_ASSET_DIR) / "skeletons"}, ".atlas");
    ASSERT_FALSE(inputs.empty());
    Random rnd(7);
    int accepted = 0;
    const int n = rounds(5000);
    for (int i = 0; i < n; ++i) {
        const std::string input = mutate(inputs[static_cast<std::size_t>(i) % inputs.size()], rnd);
        std::string error;
        const auto atlas = parseAtlas(input, error);
        if (!atlas) {
            ASSERT_FALSE(error.empty()) << input;
            continue;
        }
        ++accepted;
        ASSERT_FALSE(atlas->pages.empty());
        for (const auto& r : atlas->regions) {
            // The page is used as an index into the atlas's pages, so it must lie between 0 and
            // the number of pages less one, whatever the damage did to the page headings.
            ASSERT_GE(r.page, 0) << input;
            ASSERT_LT(r.page, static_cast<int>(atlas->pages.size())) << input;
            ASSERT_TRUE(r.width >= 0 && r.height >= 0 && r.x >= 0 && r.y >= 0) << input;
        }
    }
    EXPECT_GT(accepted, n / 20);
}

// Checks the links between bones, slots and skin first, then poses the skeleton with them, since
// the posing functions take the data as it is.
void checkSkeleton(const SkeletonData& d, const std::string& input) {
    ASSERT_FALSE(d.bones.empty());
    for (std::size_t i = 0; i < d.bones.size(); ++i) {
        // A parent must come earlier in the list than its child. That rules out cycles and lets
        // one forward pass work out all bones; a negative parent passes.
        ASSERT_LT(d.bones[i].parent, static_cast<int>(i)) << input;
    }
    ASSERT_EQ(d.skin.size(), d.slots.size());
    for (const auto& s : d.slots) {
        ASSERT_TRUE(s.bone >= 0 && s.bone < static_cast<int>(d.bones.size())) << input;
    }
    for (const auto& a : d.animations) {
        ASSERT_TRUE(std::isfinite(a.duration) && a.duration >= 0) << input;
        // Each animation starts from a fresh pose, which then carries over through the four times
        // below.
        Pose pose = setupPose(d);
        // The start, a point inside, the exact end and a time past it: for a duration of 2 these
        // are 0, 0.74, 2 and 3. With a duration of 0 the first three fall together.
        for (float t : {0.0f, a.duration * 0.37f, a.duration, a.duration + 1}) {
            applyAnimation(d, a, t, pose);
        }
        ASSERT_EQ(boneWorlds(d, pose).size(), d.bones.size());
    }
}

TEST(ParserFuzzTest, DamagedSkeletonsAreRefusedOrSafe) {
    test::Harness h;
    const auto inputs =
        seeds({test::fixture("skeletons"), fs::path(LS_PROJECT_ASSET_DIR) / "skeletons"}, ".json");
    ASSERT_FALSE(inputs.empty());
    Random rnd(99);
    const fs::path dir = fs::temp_directory_path() / ("ls-fuzz-sk-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // This one undamaged atlas serves every skeleton, so only the skeleton file varies between
    // rounds.
    const std::string atlas = test::fixture("skeletons/arm.atlas");
    NullRenderer renderer;
    int accepted = 0;
    const int n = rounds(1000);
    for (int i = 0; i < n; ++i) {
        const std::string input =
            mutateJson(inputs[static_cast<std::size_t>(i) % inputs.size()], rnd);
        std::string error;
        const auto sk = parseSkeletonJson(input, error);
        if (!sk) {
            ASSERT_FALSE(error.empty()) << input;
            continue;
        }
        ++accepted;
        checkSkeleton(*sk, input);
        if (i % 25 == 0) {
            const fs::path file = dir / ("round" + std::to_string(i) + ".json");
            std::ofstream(file, std::ios::binary) << input;
            auto node = SkeletonAnimation::create(file.string(), atlas);
            for (const auto& a : sk->animations) {
                // The names come from parsing the same text that was written to the file. All are
                // queued on one track, whatever their number.
                node->addAnimation(0, a.name, true, 0);
            }
            // Draws after every step, one second in all, so that many different poses reach the
            // drawing code and not just the last.
            for (int t = 0; t < 30; ++t) {
                node->update(1.0f / 30);
                node->draw(renderer, Affine::identity());
            }
        }
    }
    fs::remove_all(dir);
    EXPECT_GT(accepted, n / 20);
}

}  // namespace
