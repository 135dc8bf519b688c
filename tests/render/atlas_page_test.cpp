// Room on an atlas page: what is taken never overlaps and stays on the
// page, what is given back is taken again, and a page given everything back
// is whole.
#include "atlas_page.hpp"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using engine::AtlasPage;
using engine::PageRect;

// Strict comparisons let rooms share an edge: one spanning x 0 to 50 and one from 50 to 100 do not
// overlap, since 50 < 50 is false.
bool overlap(const PageRect& a, const PageRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Compares each pair once, so the cost grows with the square of the count. A failed ASSERT leaves
// only this helper, and the calling test runs on.
void expectApart(const std::vector<PageRect>& taken, int side) {
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const PageRect& r = taken[i];
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= side && r.y + r.h <= side);
        for (std::size_t j = i + 1; j < taken.size(); ++j) {
            ASSERT_FALSE(overlap(r, taken[j])) << "rooms " << i << " and " << j;
        }
    }
}

TEST(AtlasPage, QuartersFillThePageAndFreedNeighboursJoin) {
    AtlasPage page(100);
    std::vector<PageRect> q(4);
    for (auto& r : q) {
        ASSERT_TRUE(page.take(50, 50, r));
    }
    PageRect none;
    EXPECT_FALSE(page.take(1, 1, none)) << "the page is full";
    expectApart(q, 100);
    // Two quarters side by side come back: a half-page strip fits again.
    const PageRect a = q[0], b = q[1];
    // Touching at a corner is not enough: diagonal quarters differ by 50 in both x and y and could
    // not form a strip.
    const bool neighbours =
        (a.y == b.y && std::abs(a.x - b.x) == 50) || (a.x == b.x && std::abs(a.y - b.y) == 50);
    ASSERT_TRUE(neighbours);
    page.giveBack(a);
    page.giveBack(b);
    PageRect strip;
    // The other two quarters are still taken, so the strip fits only if the two freed ones joined.
    EXPECT_TRUE(a.y == b.y ? page.take(100, 50, strip) : page.take(50, 100, strip));
}

TEST(AtlasPage, RandomComingsAndGoingsNeverOverlapAndEndWhole) {
    std::mt19937 random(7);
    AtlasPage page(512);
    std::vector<PageRect> taken;
    for (int round = 0; round < 2000; ++round) {
        // The empty check comes first, so the modulo by taken.size() below never divides by zero.
        if (!taken.empty() && random() % 3 == 0) {
            const std::size_t i = random() % taken.size();
            page.giveBack(taken[i]);
            taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        PageRect r;
        const int w = 1 + static_cast<int>(random() % 120),
                  h = 1 + static_cast<int>(random() % 120);
        // A refusal is no failure here, as the page may lack room for that size.
        if (page.take(w, h, r)) {
            ASSERT_EQ(r.w, w);
            ASSERT_EQ(r.h, h);
            taken.push_back(r);
        }
        if (round % 100 == 0) {
            expectApart(taken, 512);
        }
    }
    expectApart(taken, 512);
    for (const PageRect& r : taken) {
        page.giveBack(r);
    }
    EXPECT_TRUE(page.empty());
    PageRect whole;
    // Needs the free room to be one 512 x 512 piece again, not scattered fragments.
    EXPECT_TRUE(page.take(512, 512, whole));
}

}  // namespace
