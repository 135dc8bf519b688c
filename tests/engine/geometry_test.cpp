// Affine transforms and rectangles: the arithmetic under every hit test.
#include <engine/geometry.hpp>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Affine;
using engine::Rect;
using engine::Vec2;

// Maps points through the transform and back. The tolerance is loose because the coordinates reach
// the thousands in float: the first case sends (768, 1024) to (1546, 3067) before undoing it.
TEST(Affine, InverseUndoesTheTransform) {
    const Affine cases[] = {
        {2, 0, 0, 3, 10, -5},                 // scale and move
        {0, -1, 1, 0, 4, 7},                  // quarter turn
        {-1, 0, 0, 1, 0, 0},                  // mirror
        {0.5f, 0.2f, -0.3f, 1.5f, 100, 200},  // shear
    };
    const Vec2 points[] = {{0, 0}, {1, 0}, {-37.5f, 12.25f}, {768, 1024}};
    for (const Affine& m : cases) {
        const Affine inv = m.inverse();
        for (Vec2 p : points) {
            const Vec2 back = inv.apply(m.apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-3) << m.a << "," << m.b << "," << m.c << "," << m.d;
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // This product runs inv first and m second, the opposite order to the round trip above, so
        // it shows that the inverse works from either side.
        const Affine id = m * inv;
        EXPECT_NEAR(id.a, 1, 1e-5);
        EXPECT_NEAR(id.d, 1, 1e-5);
        EXPECT_NEAR(id.tx, 0, 1e-4);
        EXPECT_NEAR(id.ty, 0, 1e-4);
    }
}

// A node scaled to nothing must not turn touches into NaNs.
TEST(Affine, SingularInverseMapsEverythingToTheOrigin) {
    // The determinant is 0 * 1 - 0 * 0 = 0, so no true inverse exists, and the expected result is
    // exactly the origin whatever point goes in.
    const Affine flat{0, 0, 0, 1, 50, 60};
    const Vec2 p = flat.inverse().apply({123, 456});
    EXPECT_EQ(p, Vec2(0, 0));
}

// With move * twice, (1, 1) doubles to (2, 2) and then moves to (12, 2). With twice * move it
// moves to (11, 1) first and doubles to (22, 2).
TEST(Affine, CompositionAppliesRightFirst) {
    const Affine move{1, 0, 0, 1, 10, 0};
    const Affine twice{2, 0, 0, 2, 0, 0};
    EXPECT_EQ((move * twice).apply({1, 1}), Vec2(12, 2));
    EXPECT_EQ((twice * move).apply({1, 1}), Vec2(22, 2));
}

TEST(Affine, RectBecomesTheBoxAroundItsTurnedCorners) {
    const float h = std::sqrt(2.0f) / 2;
    // Here x' = h*x + h*y and y' = -h*x + h*y. Corner (2, 2) gives the largest x, 4h, while (2, 0)
    // and (0, 2) give the lowest and highest y, -2h and 2h.
    const Affine turn45{h, -h, h, h, 0, 0};
    const Rect box = turn45.apply(Rect{0, 0, 2, 2});
    EXPECT_NEAR(box.minX(), 0, 1e-5);
    EXPECT_NEAR(box.maxX(), 4 * h, 1e-5);
    EXPECT_NEAR(box.minY(), -2 * h, 1e-5);
    EXPECT_NEAR(box.maxY(), 2 * h, 1e-5);
    // A mirror keeps a positive size.
    EXPECT_EQ((Affine{-1, 0, 0, 1, 0, 0}).apply(Rect{10, 0, 5, 5}), Rect(-15, 0, 5, 5));
}

TEST(Rect, EdgesCountForContainsAndIntersects) {
    const Rect r{0, 0, 10, 10};
    struct Case {
        Vec2 p;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{10, 10}, true}, Case{{5, 10.01f}, false},
                          Case{{-0.01f, 5}, false}}) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // The two rectangles share just the corner (10, 10), which is enough to intersect; the next
    // one starts half a unit past the right edge.
    EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5}));
    EXPECT_FALSE(r.intersectsRect({10.5f, 0, 5, 5}));
}

}  // namespace
