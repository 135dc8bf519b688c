// The shared random engine: replays need the same numbers from the same seed
// on every machine, and ranges whose both ends come up.
#include <engine/random.hpp>

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using engine::Random;

// Reference values from an independent implementation of xoshiro256**
// seeded through splitmix64.
TEST(RandomTest, KnownSequenceForASeed) {
    Random r(1);
    EXPECT_EQ(r.next(), 0xb3f2af6d0fc710c5ULL);
    EXPECT_EQ(r.next(), 0x853b559647364ceaULL);
    EXPECT_EQ(r.next(), 0x92f89756082a4514ULL);

    Random s(7);
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i) {
        draws.push_back(s.uniformInt(1, 3));
    }
    EXPECT_EQ(draws, (std::vector<int>{1, 3, 1, 2, 3, 3, 2, 2, 2, 2, 3, 2}));
    // Twelve draws have been made by now, so the next value matches only if reseeding discards all
    // earlier state.
    s.reseed(7);
    EXPECT_EQ(s.uniformInt(-1000000, 1000000), -828583);
    EXPECT_EQ(s.seed(), 7u);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
    Random a(20261223), b(20261223), c(20261224);
    std::vector<std::uint64_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.next());
        EXPECT_EQ(first.back(), b.next());
        // Once a difference is found, the short circuit stops drawing from c; a and b still
        // advance together on every pass.
        differs = differs || first.back() != c.next();
    }
    EXPECT_TRUE(differs);
    a.reseed(20261223);
    for (std::uint64_t v : first) {
        EXPECT_EQ(a.next(), v);
    }
}

struct RangeCase {
    int a, b;
};

TEST(RandomTest, UniformIntStaysInRangeAndReachesBothEnds) {
    // The ranges at INT_MAX and INT_MIN catch bounds arithmetic that overflows an int, and {0, 0}
    // has a single possible value.
    const RangeCase cases[] = {
        {1, 2}, {1, 3}, {-5, 5}, {0, 0}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    Random r(3);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.uniformInt(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            ++seen[v];
        }
        // The map is sorted by value, so its first and last keys are the smallest and largest
        // numbers drawn. With 2000 draws over at most 11 values, missing an end by chance is
        // practically impossible.
        EXPECT_EQ(seen.begin()->first, c.a);
        EXPECT_EQ(seen.rbegin()->first, c.b);
    }
    EXPECT_EQ(r.uniformInt(5, 3), 5) << "an empty range gives its start";
    int full = 0;
    for (int i = 0; i < 100; ++i) {
        // The full range holds 2^32 values, a count that doesn't fit in 32 bits. About half should
        // be negative, so 20 to 80 out of 100 is a wide margin.
        full += r.uniformInt(INT_MIN, INT_MAX) < 0 ? 1 : 0;
    }
    EXPECT_GT(full, 20);
    EXPECT_LT(full, 80);
}

TEST(RandomTest, UniformIntHasNoFavourite) {
    Random r(11);
    int counts[3] = {};
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        ++counts[r.uniformInt(0, 2)];
    }
    for (int c : counts) {
        // Each value is expected 10000 times, give or take 500; the normal spread is about 82, so
        // a fair generator stays well inside.
        EXPECT_NEAR(c, n / 3, n / 3 * 0.05);
    }
}

TEST(RandomTest, RealsStayInTheirHalfOpenRange) {
    Random r(5);
    // Each starts at the opposite end, so the first draw replaces both.
    double lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = r.uniform01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        const float f = r.uniformReal(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LT(f, 4.0f);
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    EXPECT_EQ(r.uniformReal(3.0f, 3.0f), 3.0f);
}

}  // namespace
