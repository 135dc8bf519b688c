// Hint hands: what each one shows, how its loop is timed, and how hints are
// removed and toggled.
#include "tests/game/support/game_harness.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <functional>

namespace {

using engine::Vec2;
using gametest::GameTest;
using Kind = HintSprite::Kind;

// These tests put hints on the bare stage through the global Gen, find them again by tag, and read
// their state or position while the game clock is moved forward by hand.
class Hints : public GameTest {
protected:
    // The result is null both when no child carries the tag and when that child is not a
    // HintSprite, so a test that goes on to use the pointer asserts on it first.
    HintSprite* hint(int tag = kHintTag) {
        return dynamic_cast<HintSprite*>(stage()->childByTag(tag));
    }
    // Where the hand is at each of the given times (game clock).
    void expectPath(engine::Node* hand, std::initializer_list<std::pair<double, Vec2>> path) {
        // The entries share one clock that runs forward, so list their times in ascending order.
        for (const auto& [t, p] : path) {
            SCOPED_TRACE(testing::Message() << "t = " << t);
            advanceTo(t);
            // A hand at 600 points a second covers 10 points in a sixtieth of a second, so a
            // tolerance of 0.05 fails a hand that is even one frame early or late.
            EXPECT_NEAR(hand->position().x, p.x, 0.05f);
            EXPECT_NEAR(hand->position().y, p.y, 0.05f);
        }
    }
};

TEST_F(Hints, EachHintShowsItsImageAnchorTagAndPoints) {
    // A point that a hint does not use stays {} in its row and is still compared, so the test also
    // fails if a setter fills in a field belonging to another kind.
    struct Points {
        Vec2 from, via, to, at;
    };
    struct Case {
        const char* what;
        std::function<void(engine::Node*)> set;
        int tag;
        const char* image;
        Vec2 anchor;
        Kind kind;
        Points points;
    };
    // The three points differ in both coordinates, so swapped arguments or swapped x and y show
    // up.
    const Vec2 a{10, 20}, b{30, 40}, c{50, 60};
    const char* hand = "Indication.png";
    // Two grips on the same image: the untagged moves use hold, while the taps and the tagged move
    // use tip.
    const Vec2 hold{0.2f, 0.9f}, tip{0.1f, 0.9f};
    // clang-format off
    const Case cases[] = {
        {"move", [&](auto* p) { Gen.SetMoveInstruction(p, a, b, 0.0f); },
         kHintTag, hand, hold, Kind::Move, {a, {}, b, {}}},
        {"scale", [&](auto* p) { Gen.SetScaleInstruction(p, c, 0.0f); },
         kHintTag, hand, tip, Kind::Tap, {{}, {}, {}, c}},
        {"double move", [&](auto* p) { Gen.SetDoubleMoveInstruction(p, a, b, c, 0); },
         kHintTag, hand, hold, Kind::DoubleMove, {a, b, c, {}}},
        {"jump", [&](auto* p) { Gen.SetJumpInstruction(p, c, 0); },
         kHintTag, "IndicationA.png", {0.5f, 1.0f}, Kind::Jump, {{}, {}, {}, c}},
        {"tagged move", [&](auto* p) { Gen.SetMoveInstruction(p, a, b, 7, 0.0f); },
         7, hand, tip, Kind::Move, {a, {}, b, {}}},
        {"tagged scale", [&](auto* p) { Gen.SetScaleInstruction(p, c, 8, 0.0f); },
         8, hand, tip, Kind::Tap, {{}, {}, {}, c}},
        {"round", [&](auto* p) { Gen.SetRoundInstruction(p, c, 9, 0); },
         9, "WR_1902020_CMN_UT_RedRoundHint.png", engine::Sprite().anchorPoint(), Kind::Round,
         {{}, {}, {}, c}},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Several rows share kHintTag. Without this the lookup below could find the hand of an
        // earlier row.
        Gen.ClearInstruction(stage(), k.tag);
        k.set(stage());
        HintSprite* h = hint(k.tag);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->localZOrder(), 100);
        EXPECT_EQ(h->imageFile(), k.image);
        EXPECT_EQ(h->anchorPoint(), k.anchor);
        // A new hint is parked off screen even when no wait was asked for; its loop places it
        // later.
        EXPECT_EQ(h->position(), kOffScreen);
        EXPECT_EQ(h->kind, k.kind);
        EXPECT_EQ(h->from, k.points.from);
        EXPECT_EQ(h->via, k.points.via);
        EXPECT_EQ(h->to, k.points.to);
        EXPECT_EQ(h->at, k.points.at);
        // No wait asked for: the loop begins on the next tick.
        advance(1.0 / 60);
        // This holds for the double move too, because it spends its 0.1 s wait standing on its
        // first point and not off screen.
        EXPECT_NE(h->position(), kOffScreen);
    }
}

TEST_F(Hints, MoveHintStartsOverEveryOnePointOneSeconds) {
    const Vec2 from{350, 100}, to{375, 660};
    // Midpoint of the move: (350 + 375) / 2 = 362.5 and (100 + 660) / 2 = 380.
    const Vec2 half{362.5f, 380};
    Gen.SetMoveInstruction(stage(), from, to, 0.0f);
    // The halfway times 0.4, 1.5 and 2.6 are 1.1 s apart. The last one, 11.4 = 0.4 + 10 * 1.1,
    // shows that no drift builds up over ten rounds.
    expectPath(hint(),
               {{0.4, half}, {0.95, to}, {1.5, half}, {2.05, to}, {2.6, half}, {11.4, half}});
}

TEST_F(Hints, DelayedMoveHintWaitsOffScreenOnceThenLoops) {
    const Vec2 from{0, 0}, to{80, 0};
    Gen.SetMoveInstruction(stage(), from, to, 2.0f);
    // The wait shifts the usual halfway time to 2.0 + 0.4 = 2.4, and the next ones follow after
    // 1.1 s. If the wait were part of the loop, the second would come at 5.5 instead of 3.5.
    expectPath(hint(), {{1.9, kOffScreen}, {2.4, {40, 0}}, {3.5, {40, 0}}, {4.6, {40, 0}}});
}

TEST_F(Hints, DoubleMoveLegsTakeDistanceOverSixHundred) {
    // At 1.35 s the hand is 0.25 s into the second leg, so halfway up at 150. At 1.85 s it is back
    // in the opening wait, and 2.4 = 1.8 + 0.6 repeats the first halfway point.
    Gen.SetDoubleMoveInstruction(stage(), {0, 0}, {600, 0}, {600, 300}, 0);
    // 0.1 s wait, 1 s to the corner, 0.5 s up, 0.2 s wait: 1.8 s a round.
    expectPath(hint(), {{0.05, {0, 0}},
                        {0.6, {300, 0}},
                        {1.35, {600, 150}},
                        {1.7, {600, 300}},
                        {1.85, {0, 0}},
                        {2.4, {300, 0}}});
}

TEST_F(Hints, TaggedMoveRunsAtHandSpeedWithoutAWait) {
    // The 9.0 passed last does not hold this overload back: the hand is halfway at 0.25 s. A round
    // is 0.8 s, so it is there again at 1.05 s.
    Gen.SetMoveInstruction(stage(), {0, 0}, {0, 300}, 5, 9.0f);
    // 0.5 s up, 0.3 s wait.
    expectPath(hint(5), {{0.25, {0, 150}}, {0.7, {0, 300}}, {1.05, {0, 150}}});
}

TEST_F(Hints, TapHintPulsesAndJumpHintHopsInPlace) {
    Gen.SetScaleInstruction(stage(), {100, 100}, 0.0f);
    HintSprite* tap = hint();
    // The pulse peaks 0.15 s into a round and is back at normal size by 0.7 s; the peak at 0.95 s
    // is 0.8 + 0.15.
    advanceTo(0.15);
    EXPECT_NEAR(tap->scale(), 1.05f, 1e-3f);
    advanceTo(0.7);
    EXPECT_NEAR(tap->scale(), 1.0f, 1e-3f);
    advanceTo(0.95);  // 0.8 s a round
    EXPECT_NEAR(tap->scale(), 1.05f, 1e-3f);
    // The jump hint uses the same tag, so the tap hint has to go first for hint() to find the new
    // one.
    Gen.ClearInstruction(stage());

    Gen.SetJumpInstruction(stage(), {200, 200}, 0);
    HintSprite* jump = hint();
    // The clock already stands at 0.95 s here, so the hop times are counted from the moment the
    // jump hint was added.
    const double t0 = engine::Director::instance().time();
    // Two hops of 25 over 0.4 s: the first peaks at 0.1 s.
    expectPath(jump, {{t0 + 0.1, {200, 225}},
                      {t0 + 0.2, {200, 200}},
                      {t0 + 0.6, {200, 200}},
                      {t0 + 1.0, {200, 225}}});
}

TEST_F(Hints, ClearRemovesOneHintAndLeavesTheRest) {
    engine::Node* layer = stage();
    Gen.ClearInstruction(layer);  // nothing there: nothing happens
    engine::Node* other = Gen.GetSprite(layer, "patient.png");
    Gen.SetMoveInstruction(layer, {1, 1}, {2, 2}, 0.0f);
    Gen.SetMoveInstruction(layer, {3, 3}, {4, 4}, 0.0f);
    Gen.SetRoundInstruction(layer, {5, 5}, 33, 0);

    Gen.ClearInstruction(layer);
    ASSERT_NE(hint(), nullptr);
    // With two hints under one tag, a clear takes a single one, the one added first. The second
    // needs a clear of its own.
    EXPECT_EQ(hint()->from, (Vec2{3, 3}));
    Gen.ClearInstruction(layer, 33);
    EXPECT_EQ(hint(33), nullptr);
    ASSERT_NE(hint(), nullptr);
    Gen.ClearInstruction(layer);
    EXPECT_EQ(hint(), nullptr);
    advance(0.1);
    // Counting the children proves that the hints have left the layer and are not merely
    // impossible to find by tag.
    ASSERT_EQ(layer->children().size(), 1u);
    EXPECT_EQ(layer->children().front(), other);
}

TEST_F(Hints, HiddenHintKeepsMoving) {
    Gen.SetMoveInstruction(stage(), {0, 0}, {80, 0}, 0.0f);
    HintSprite* h = hint();
    advanceTo(0.2);
    Gen.hide_indication(stage());
    EXPECT_FALSE(h->isVisible());
    // Hiding touches visibility alone. Both samples fall within the first move, so a changed
    // position means the loop ran on while hidden.
    const Vec2 before = h->position();
    advanceTo(0.4);
    EXPECT_NE(h->position(), before);
    Gen.show_indication(stage());
    EXPECT_TRUE(h->isVisible());
}

}  // namespace
