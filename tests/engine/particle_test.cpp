// Particle systems: emission and lifetime in engine ticks, self-removal,
// motion in both modes, position types, textures, and bad files.
#include "draw_recorder.hpp"
#include "fixture_path.hpp"
#include "particle_config.hpp"
#include "plist_reader.hpp"
#include "tests/support/harness.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/particle_system.hpp>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace engine;
using test::fixture;

// Loads particle fixtures into a scene, runs time through the harness and checks what the systems
// report or draw. The scene tests call show(), which builds a new scene and points scene_ at it,
// then advance or step, then read particleCount(), alive() or drawn(). drawn() turns recorded
// quads back into centres and sides, so motion can be compared with plain arithmetic. The config
// tests at the end need no scene and pass altered text straight to the parser. embeddedData()
// pulls the image text out of a plist and gives an empty string when the file doesn't parse or
// lacks the key.
std::string embeddedData(const std::string& file) {
    std::ifstream in(fixture(file));
    const std::string xml{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const auto plist = parsePlist(xml, error);
    const PlistValue* data = plist ? plist->get("textureImageData") : nullptr;
    return data ? data->text : std::string();
}

class ParticleTest : public ::testing::Test {
protected:
    // A scene with one system at (100, 200); the harness keeps the ticks.
    ParticleSystem* show(const std::string& file) {
        // The scene owns the system, so the pointer handed back is a plain observer: once the
        // system may have removed itself, pass it to alive() and don't call methods on it.
        auto scene = Scene::create();
        auto* ps = scene->addChild(ParticleSystem::create(file));
        ps->setPosition(100, 200);
        scene_ = h_.showScene(std::move(scene));
        return ps;
    }
    // Compares addresses among the current scene's children and never follows ps, so it can be
    // asked about a system that has already left the scene.
    bool alive(const ParticleSystem* ps) const {
        for (Node* n : scene_->children()) {
            if (n == ps) {
                return true;
            }
        }
        return false;
    }
    // The centres and sides of the particle quads, as drawn.
    struct Drawn {
        Vec2 centre;
        // Length of the quad's first edge, which stays right when the quad is turned.
        float side;
        Vertex first;
    };
    // Draws the system by hand with its world transform and reads the recorder's last batch, four
    // vertices to a particle. Nothing drawn gives an empty list, so callers check the size before
    // indexing or use at().
    static std::vector<Drawn> drawn(ParticleSystem* ps, test::DrawRecorder& r) {
        ps->draw(r, ps->nodeToWorldTransform());
        std::vector<Drawn> out;
        if (r.batches.empty()) {
            return out;
        }
        const auto& v = r.batches.back().vertices;
        // Written as i + 3 < size, because size - 3 would wrap round to a huge unsigned number for
        // an empty batch.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
            // Corners 0 and 2 lie opposite each other, so their midpoint is the centre at any
            // rotation.
            const Vec2 c{(v[i].x + v[i + 2].x) / 2, (v[i].y + v[i + 2].y) / 2};
            out.push_back({c, Vec2{v[i].x, v[i].y}.distance({v[i + 1].x, v[i + 1].y}), v[i]});
        }
        return out;
    }

    test::Harness h_;
    Scene* scene_ = nullptr;
};

struct LifeCase {
    float duration;  // set after loading; the file has 0.1 s and 1 s lives
    // Both are seconds since the system was shown, so the second advance covers only the
    // difference between them.
    double stillThere, gone;
};

TEST_F(ParticleTest, BurstRemovesItselfOnceItsLastParticleDies) {
    // The last particle is born when emission ends and lives 1 s. With a duration of 0.1 it dies
    // at 1.1, between the checks at 1.05 and 1.15; with 0.3 it dies at 1.3, and with 0 at 1.0.
    const LifeCase cases[] = {{0.1f, 1.05, 1.15}, {0.3f, 1.25, 1.35}, {0, 0.95, 1.05}};
    for (const auto& c : cases) {
        auto* ps = show(fixture("particles/burst.plist"));
        ps->setDuration(c.duration);
        h_.advance(c.stillThere);
        ASSERT_TRUE(alive(ps)) << c.duration;
        // Emission has ended while particles are still alive: isActive() goes false well before
        // the system leaves the scene.
        EXPECT_FALSE(ps->isActive()) << c.duration;
        EXPECT_GT(ps->particleCount(), 0) << c.duration;
        h_.advance(c.gone - c.stillThere);
        EXPECT_FALSE(alive(ps)) << c.duration;
    }
}

TEST_F(ParticleTest, EmissionFollowsRateAndStopsAtTheCap) {
    struct Case {
        const char* file;
        double after;
        int low, high;
    };
    // At 300 a second, 0.05 s gives 15 particles, and 14 to 16 allows one either way for whole
    // ticks. The second row's 30 is the same rate over the 0.1 s duration, and the third is 20 a
    // second for 0.5 s, which is 10.
    const Case cases[] = {
        {"particles/burst.plist", 0.05, 14, 16},   // 300 a second
        {"particles/burst.plist", 0.5, 30, 35},    // stopped after 0.1 s
        {"particles/no_rate.plist", 0.5, 9, 11},   // 40 over a 2 s life: 20 a second
        {"particles/no_rate.plist", 5.0, 39, 40},  // held at the cap as they die and refill
    };
    for (const auto& c : cases) {
        auto* ps = show(fixture(c.file));
        h_.advance(c.after);
        EXPECT_GE(ps->particleCount(), c.low) << c.file << " " << c.after;
        EXPECT_LE(ps->particleCount(), c.high) << c.file << " " << c.after;
    }
}

TEST_F(ParticleTest, ForeverKeepsEmittingAndNeverRemovesItself) {
    auto* ps = show(fixture("particles/burst.plist"));
    ps->setDuration(-1);
    h_.advance(5);
    EXPECT_TRUE(ps->isActive());
    EXPECT_TRUE(alive(ps));
    // At 300 a second and 1 s of life some 300 particles would be alive together, so the cap is
    // what holds the count at 100.
    EXPECT_EQ(ps->particleCount(), 100);
}

TEST_F(ParticleTest, ParticlesMoveSizeAndFadeOverTheirLife) {
    // single.plist: thrown along +x at 100/s under gravity (0, -100), 20 wide
    // for its whole life; orbit.plist: radius 100 shrinking to 0 over 1 s
    // while turning 90 degrees a second.
    struct Case {
        const char* file;
        float rotation;  // set after loading: the whole emitter turns
        double after;
        // Measured from the emitter at (100, 200), which the checks below add back.
        Vec2 offset;
        float side;
    };
    // After 0.5 s the thrown particle is at x = 100 * 0.5 = 50 and y = -100 * 0.25 / 2 = -12.5.
    // Turning the emitter by 90 is clockwise and turns gravity too, so (50, -12.5) becomes (-12.5,
    // -50). The orbit at 0.5 s has radius 50 and angle 45 degrees, and 50 * 0.7071 is 35.36 on
    // both axes.
    const Case cases[] = {
        {"particles/single.plist", 0, 0.5, {50, -12.5f}, 20},
        {"particles/single.plist", 0, 1.0, {100, -50}, 20},
        {"particles/single.plist", 90, 0.5, {-12.5f, -50}, 20},
        {"particles/orbit.plist", 0, 0.5, {35.36f, 35.36f}, 30},
    };
    for (const auto& c : cases) {
        auto* ps = show(fixture(c.file));
        ps->setRotation(c.rotation);
        h_.advance(c.after);
        test::DrawRecorder r;
        const auto d = drawn(ps, r);
        ASSERT_EQ(d.size(), 1u) << c.file;
        EXPECT_NEAR(d[0].centre.x, 100 + c.offset.x, 1.5) << c.file << " " << c.after;
        EXPECT_NEAR(d[0].centre.y, 200 + c.offset.y, 1.5) << c.file << " " << c.after;
        EXPECT_NEAR(d[0].side, c.side, 0.5) << c.file << " " << c.after;
    }
}

TEST_F(ParticleTest, ColourAndBlendComeFromTheFile) {
    auto* ps = show(fixture("particles/orbit.plist"));
    ps->setOpacity(128);
    h_.advance(0.5);
    test::DrawRecorder r;
    const auto d = drawn(ps, r);
    ASSERT_EQ(d.size(), 1u);
    // Red and opaque to blue and clear, half-way, at half the node's opacity.
    EXPECT_NEAR(d[0].first.r, 128, 3);
    // Red and blue keep their half-way value of 128 because the node's opacity acts on alpha
    // alone.
    EXPECT_NEAR(d[0].first.b, 128, 3);
    // Two halves multiply here: the particle's own alpha of about 127.5, times 128 / 255 for the
    // node, gives 64.
    EXPECT_NEAR(d[0].first.a, 64, 3);
    EXPECT_EQ(r.batches[0].blend, (BlendFunc{770, 1}));
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
    for (PositionType type : {PositionType::Free, PositionType::Grouped, PositionType::Relative}) {
        auto* ps = show(fixture("particles/single.plist"));
        ps->setPositionType(type);
        h_.step();
        test::DrawRecorder before;
        const Vec2 born = drawn(ps, before).at(0).centre;
        // No tick runs between the two drawings, so any change in the centre comes from the
        // position type and not from the particle's own motion.
        ps->setPosition(400, 600);
        test::DrawRecorder after;
        const Vec2 now = drawn(ps, after).at(0).centre;
        // The emitter moves from (100, 200) to (400, 600), which is the (300, 400) added here. The
        // scene itself stays put, so Relative gives the same result as Grouped.
        const Vec2 want = type == PositionType::Free ? born : born + Vec2{300, 400};
        EXPECT_NEAR(now.x, want.x, 1e-3) << static_cast<int>(type);
        EXPECT_NEAR(now.y, want.y, 1e-3) << static_cast<int>(type);
    }
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [this] {
        // Reseeding comes before loading, so that whatever the system draws from the shared engine
        // from then on repeats.
        Director::instance().random().reseed(77);
        // The default burst, for its spread of angles and speeds.
        auto* ps = show(fixture("particles/not-there.plist"));
        h_.advance(0.3);
        test::DrawRecorder r;
        std::vector<float> xs;
        for (const auto& d : drawn(ps, r)) {
            xs.push_back(d.centre.x);
            xs.push_back(d.centre.y);
        }
        return xs;
    };
    const auto first = run();
    // Two empty runs would also compare equal, so this makes sure there was something to compare.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

TEST_F(ParticleTest, TextureFromEmbeddedDataFileOrDisc) {
    struct Case {
        const char* file;
        int madeWidth;  // 0: drawn from an image file
        bool warns;
    };
    const Case cases[] = {
        {"particles/embedded_gzip.plist", 4, false},
        {"particles/embedded_zlib.plist", 4, false},
        {"particles/embedded_tiff.plist", 32, true},        // a TIFF: the plain disc
        {"particles/embedded_broken_png.plist", 32, true},  // a PNG without image data
        {"particles/unknown_image.plist", 32, true},        // unknown image file: the disc
    };
    for (const auto& c : cases) {
        // Taken before loading, so a warning counts whether it comes at load, during the ticks or
        // while drawing.
        const int before = warningCount();
        auto* ps = show(fixture(c.file));
        h_.advance(0.05);
        test::DrawRecorder r;
        // Called for its effect on the recorder: drawing is what fills r.made and r.batches.
        drawn(ps, r);
        ASSERT_EQ(r.made.size(), 1u) << c.file;
        EXPECT_EQ(r.made[0].width, c.madeWidth) << c.file;
        EXPECT_EQ(r.batches[0].texture, 1u) << c.file;
        EXPECT_EQ(warningCount() > before, c.warns) << c.file;
    }
    std::string error;
    const auto img = decodeParticleImage(embeddedData("particles/embedded_gzip.plist"), error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->height, 2);
    // Red on the left, half-clear blue on the right.
    EXPECT_EQ(img->rgba[0], 255);
    // The image is 4 wide, so pixel 3 ends the first row; its four bytes start at 12, with blue at
    // 14 and alpha at 15.
    EXPECT_EQ(img->rgba[3 * 4 + 2], 255);
    EXPECT_EQ(img->rgba[3 * 4 + 3], 128);
}

TEST_F(ParticleTest, ImageFileNamedByTheFileIsUsed) {
    Assets::instance().setArtFolder(fixture("particles"));
    auto* ps = show(fixture("particles/named_image.plist"));
    h_.step();
    test::DrawRecorder r;
    drawn(ps, r);
    // A named image is drawn by its file name, so no texture is made from pixels.
    EXPECT_TRUE(r.made.empty());
    EXPECT_EQ(r.images, std::vector<std::string>{"spark.png"});
}

TEST_F(ParticleTest, BadFilesGiveTheDefaultBurstAndOneWarning) {
    const char* files[] = {"particles/truncated.plist", "particles/negative_count.plist",
                           "particles/missing-for-warning.plist"};
    for (const char* f : files) {
        const int before = warningCount();
        auto* ps = show(fixture(f));
        // A second system from the same file must add no warning, which is why the count is
        // compared only after both loads.
        auto* again = scene_->addChild(ParticleSystem::create(fixture(f)));
        EXPECT_EQ(warningCount() - before, 1) << f;
        h_.advance(0.2);
        EXPECT_GT(ps->particleCount(), 10) << f;
        EXPECT_LE(ps->particleCount(), 40) << f;
        EXPECT_EQ(again->particleCount(), ps->particleCount()) << f;
        h_.advance(1.0);
        EXPECT_FALSE(alive(ps)) << f << ": the default burst ends by itself";
    }
}

}  // namespace

namespace {

// burst.plist with one key's value element replaced (or added).
std::string burstWith(const std::string& key, const std::string& element) {
    std::ifstream in(fixture("particles/burst.plist"));
    std::string xml{std::istreambuf_iterator<char>(in), {}};
    const std::string tag = "<key>" + key + "</key>";
    const auto at = xml.find(tag);
    if (at == std::string::npos) {
        // The 6 is the length of "<dict>", so a key the file lacks becomes the first entry of the
        // first dict.
        xml.insert(xml.find("<dict>") + 6, tag + element);
        return xml;
    }
    const auto from = xml.find('<', at + tag.size());
    // Takes the first closing tag after the value's start, so the value being replaced has to be a
    // plain element without children.
    const auto closeTag = xml.find('>', xml.find("</", from));
    // An element such as <true/> has no closing tag of its own, and closeTag would then belong to
    // a later element. The slash just before the first '>' tells the two forms apart.
    const bool selfClosing = xml.compare(xml.find('>', from) - 1, 1, "/") == 0;
    const auto to = selfClosing ? xml.find('>', from) : closeTag;
    xml.replace(from, to + 1 - from, element);
    return xml;
}

TEST(ParticleConfigTest, NumbersInEveryFormAndAbsurdValuesRefused) {
    struct Case {
        const char* key;
        const char* element;
        bool accepted;
        int maxParticles;  // when accepted
    };
    // An empty integer reads as 0, while nan, inf and numbers out of range refuse the whole file.
    // The duration row uses -2 because -1 is the value that keeps a system emitting forever.
    const Case cases[] = {
        {"maxParticles", "<integer>10000</integer>", true, 10000},
        {"maxParticles", "<real>12.0</real>", true, 12},
        {"maxParticles", "<string>7</string>", true, 7},
        {"maxParticles", "<integer></integer>", true, 0},
        {"maxParticles", "<integer>-5</integer>", false, 0},
        {"maxParticles", "<integer>20000</integer>", false, 0},
        {"startParticleSize", "<real>5000</real>", false, 0},
        {"finishParticleSizeVariance", "<real>4097</real>", false, 0},
        {"speed", "<real>nan</real>", false, 0},
        {"gravityy", "<real>inf</real>", false, 0},
        {"duration", "<real>-2</real>", false, 0},
        {"emissionRate", "<real>-1</real>", false, 0},
        {"particleLifespan", "<real>-1</real>", false, 0},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a reason left by one case can't satisfy the check of the
        // next.
        std::string error, warning;
        const auto config = parseParticleConfig(burstWith(c.key, c.element), error, warning);
        EXPECT_EQ(config.has_value(), c.accepted) << c.key << " " << c.element;
        if (config && c.accepted) {
            EXPECT_EQ(config->maxParticles, c.maxParticles) << c.key << " " << c.element;
        }
        if (!c.accepted) {
            // Looks for at most the first 12 characters of the key: "finishPartic" for
            // finishParticleSizeVariance, but all of "speed".
            EXPECT_NE(error.find(std::string(c.key).substr(0, 12)), std::string::npos)
                << "the reason names the key: " << error;
        }
    }
}

TEST(ParticleConfigTest, FilesThatAreNotParticleDictsAreRefused) {
    // The fifth text holds a valid dict and fails only for want of the plist around it; the sixth
    // has a value with no key before it, and the last an element of unknown type.
    const char* texts[] = {
        "",
        "not xml at all",
        "<plist version=\"1.0\"><array><integer>1</integer></array></plist>",
        "<plist version=\"1.0\"></plist>",
        "<dict><key>maxParticles</key><integer>5</integer></dict>",
        "<plist><dict><integer>5</integer></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>",
    };
    for (const char* t : texts) {
        std::string error, warning;
        EXPECT_FALSE(parseParticleConfig(t, error, warning)) << t;
        EXPECT_FALSE(error.empty()) << t;
    }
}

}  // namespace
