// The easing curves against the published values at fixed sample points.
#include <engine/ease.hpp>

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Curve {
    const char* name;
    std::function<float(float)> f;
    std::array<float, 5> expected;  // at t = 0.1, 0.25, 0.5, 0.75, 0.9
};

const Curve kCurves[] = {
    {"sineOut", engine::ease::sineOut, {0.156434f, 0.382683f, 0.707107f, 0.923880f, 0.987688f}},
    {"backIn", engine::ease::backIn, {-0.014314f, -0.064137f, -0.087698f, 0.182590f, 0.591172f}},
    {"backOut", engine::ease::backOut, {0.408828f, 0.817410f, 1.087697f, 1.064137f, 1.014314f}},
    {"backInOut",
     engine::ease::backInOut,
     {-0.037519f, -0.099682f, 0.500000f, 1.099682f, 1.037519f}},
    {"elasticOut",
     [](float t) { return engine::ease::elasticOut(t, 0.3f); },
     {1.250000f, 0.911612f, 1.015625f, 1.005524f, 0.998047f}},
};

constexpr float kSamples[] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};

TEST(Ease, MatchesPublishedValuesAtSamplePoints) {
    for (const Curve& c : kCurves) {
        for (std::size_t i = 0; i < std::size(kSamples); ++i) {
            EXPECT_NEAR(c.f(kSamples[i]), c.expected[i], 2e-6) << c.name << " at " << kSamples[i];
        }
    }
}

// An eased action must start where it was and land exactly on its target.
TEST(Ease, EndsAreExact) {
    for (const Curve& c : kCurves) {
        EXPECT_NEAR(c.f(0), 0, 1e-6) << c.name;
        EXPECT_FLOAT_EQ(c.f(1), 1) << c.name;
    }
}

TEST(Ease, ElasticPeriodChangesTheWobble) {
    // At t = 0.1 the default period is on its first crest (1.25); twice the
    // period is still below the resting line there.
    EXPECT_NEAR(engine::ease::elasticOut(0.1f, 0.6f), 0.75f, 1e-6);
    EXPECT_NEAR(engine::ease::elasticOut(0.15f, 0.6f), 1.0f, 1e-6);
}

}  // namespace
