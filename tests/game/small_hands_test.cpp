// Small hands: while one finger is down the surgery follows that finger
// alone. A second finger (or a palm) that comes and goes neither drops,
// moves nor returns the held tool, and picks up, taps and presses nothing;
// once the followed finger is up, the next finger down is followed.
#include "screens/Ad_Popup.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <engine/input.hpp>

#include <functional>

namespace surgerytest {
namespace {

using step::Kind;

constexpr int kHand = 0;      // the finger that plays
constexpr int kOther = 1;     // a second finger, or the palm
const Vec2 kAside{650, 600};  // a place on the screen where no step is

class SmallHands : public SurgeryTest {
protected:
    void fingerDown(Vec2 p, int id) { h->down(Harness::layer(p.x, p.y), id); }
    void fingerMove(Vec2 p, int id) { h->move(Harness::layer(p.x, p.y), id); }
    void fingerUp(Vec2 p, int id) { h->up(Harness::layer(p.x, p.y), id); }
    bool popupShown() { return dynamic_cast<Ad_Popup*>(h->runningLayer()) != nullptr; }
    void tapNo(int finger) {
        engine::Node* no = h->find("noButton");
        ASSERT_NE(no, nullptr);
        const engine::Rect box = no->boundingBox();
        const Vec2 at = no->parent()->convertToWorldSpace({box.midX(), box.midY()});
        h->tap(Harness::world(at.x, at.y), finger);
    }
    // Opens the stage and plays it up to its first step of this kind.
    const step::Step& reach(int stage, Kind kind) {
        open(stage, 1);
        int number = -1;
        for (const step::Step& r : s()->steps()) {
            if (number < 0 && r.kind == kind) {
                number = r.number;
            }
        }
        EXPECT_GE(number, 0);
        playUntil(number);
        return *s()->nextStep();
    }
    // The played finger moves from `from` towards `to` in steps of 12.
    Vec2 glide(Vec2 from, Vec2 to, int moves) {
        Vec2 at = from;
        for (int i = 0; i < moves; ++i) {
            const Vec2 way = to - at;
            at = way.length() > 12 ? at + way * (12 / way.length())
                                   : to + Vec2{(i % 2) ? 3.0f : -3.0f, 0};
            h->step();
            fingerMove(at, kHand);
        }
        return at;
    }
};

// A second finger's whole touch, down to up, somewhere or on a point of the
// step, wandering over the target on the way.
struct Interference {
    const char* what;
    std::function<Vec2(const HintSprite&)> where;
};

TEST_F(SmallHands, ASecondFingerDuringADragOrARubChangesNothing) {
    struct Hold {
        const char* what;
        int stage;
        Kind kind;
        bool rubbing;
    };
    const Hold holds[] = {{"a drag", 1, Kind::ToolDrag, false}, {"a rub", 2, Kind::Rub, true}};
    const Interference others[] = {
        {"aside", [](const HintSprite&) { return kAside; }},
        {"on the tray", [](const HintSprite& hand) { return hand.from; }},
        {"on the target", [](const HintSprite& hand) { return hand.to; }},
    };
    for (const Hold& hold : holds) {
        for (const Interference& other : others) {
            for (const bool backKeyBetween : {false, true}) {
                SCOPED_TRACE(std::string(hold.what) + ", second finger " + other.what +
                             (backKeyBetween ? ", exit popup between" : ""));
                const step::Step& row = reach(hold.stage, hold.kind);
                ASSERT_FALSE(HasFatalFailure());
                const int n = row.number;
                const HintSprite* hand = hint();
                ASSERT_NE(hand, nullptr);
                const Vec2 from = inLayer(hand, hand->from);
                const Vec2 end = inLayer(hand, hand->to) - row.probeAt;
                const Vec2 otherAt = inLayer(hand, other.where(*hand));
                Surgery1* surgery = s();

                fingerDown(from, kHand);
                // Halfway for a drag; on the target until the sound loops for a rub.
                Vec2 at = from;
                for (int i = 0; i < 200 && (hold.rubbing ? surgery->rubSoundOn == 0 : i < 4); ++i) {
                    at = glide(at, hold.rubbing ? end : from + (end - from) * 0.5f, 1);
                }
                ASSERT_TRUE(surgery->picked[n]);
                ASSERT_FALSE(surgery->done[n]);
                const Vec2 toolAt = (row.held ? row.held : row.tool)->position();
                const float progress = surgery->progressBar->percentage();

                if (backKeyBetween) {
                    h->key(engine::kKeyBack);
                    h->step();
                    ASSERT_TRUE(popupShown());
                    tapNo(kOther);
                    tick(0.5);
                    ASSERT_EQ(s(), surgery);
                }
                fingerDown(otherAt, kOther);
                for (int i = 0; i < 10; ++i) {
                    h->step();
                    fingerMove(otherAt + (end - otherAt) * (static_cast<float>(i) / 9), kOther);
                }
                fingerUp(end, kOther);
                tick(1.0);

                EXPECT_TRUE(surgery->picked[n]) << "the tool stays in hand";
                EXPECT_FALSE(surgery->done[n]) << "the other finger did not do the step";
                EXPECT_EQ((row.held ? row.held : row.tool)->position(), toolAt)
                    << "the tool did not follow the other finger";
                EXPECT_EQ(surgery->progressBar->percentage(), progress);
                EXPECT_EQ(surgery->rubSoundOn != 0, hold.rubbing) << "the rub sound goes on";
                EXPECT_FALSE(popupShown());

                // The playing finger still moves the tool: the drag reaches
                // its target, the rub goes on counting.
                glide(at, end, 100);
                if (hold.rubbing) {
                    EXPECT_GT(surgery->progressBar->percentage(), progress);
                } else {
                    EXPECT_TRUE(surgery->done[n]);
                }
                fingerUp(end, kHand);
            }
        }
    }
}

// While the playing finger is down, another finger taps nothing: not a tap
// step, not a tool, not the level button; once it is up, the next finger
// down is followed.
TEST_F(SmallHands, WhileOneFingerIsDownAnotherTapsNothing) {
    struct Case {
        const char* what;
        int stage;
        Kind kind;
        bool handHoldsTheTool;  // else it rests aside
    };
    const Case cases[] = {
        {"a tap step, the hand aside", 1, Kind::Tap, false},
        {"a tool step, the hand aside", 1, Kind::ToolDrag, false},
        {"the level button, the hand holding", 1, Kind::ToolDrag, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const step::Step& row = reach(c.stage, c.kind);
        ASSERT_FALSE(HasFatalFailure());
        const int n = row.number;
        const HintSprite* hand = hint();
        ASSERT_NE(hand, nullptr);
        const bool tap = hand->kind == HintSprite::Kind::Tap;
        const Vec2 point = inLayer(hand, tap ? hand->at : hand->from);
        Surgery1* surgery = s();
        const Vec2 handAt = c.handHoldsTheTool ? point : kAside;
        const Vec2 otherAt = c.handHoldsTheTool ? surgery->levelButton->position() : point;

        fingerDown(handAt, kHand);
        h->step();
        h->tap(Harness::layer(otherAt.x, otherAt.y), kOther);
        tick(1.5);
        EXPECT_FALSE(popupShown());
        ASSERT_EQ(s(), surgery);
        EXPECT_EQ(surgery->done[n], false);
        EXPECT_EQ(surgery->picked[n], c.handHoldsTheTool);
        fingerUp(handAt, kHand);
        if (c.handHoldsTheTool) {
            tick(1.0);
            EXPECT_FALSE(surgery->picked[n]) << "the playing finger's release returns the tool";
            continue;
        }
        // The other finger, now alone, is followed.
        tick(0.1);
        fingerDown(point, kOther);
        EXPECT_TRUE(surgery->picked[n] || surgery->done[n]);
        fingerUp(point, kOther);
    }
}

// The playing finger lifted under the exit popup: its end never reaches the
// surgery, which after No follows the next finger down, whichever it is.
TEST_F(SmallHands, AFingerLostUnderThePopupLeavesNoFingerFollowed) {
    const step::Step& row = reach(1, Kind::ToolDrag);
    ASSERT_FALSE(HasFatalFailure());
    const int n = row.number;
    const Vec2 from = inLayer(hint(), hint()->from);
    Surgery1* surgery = s();
    fingerDown(from, kHand);
    glide(from, from + Vec2{0, 60}, 5);
    ASSERT_TRUE(surgery->picked[n]);
    h->key(engine::kKeyBack);
    h->step();
    ASSERT_TRUE(popupShown());
    fingerUp(from, kHand);
    tapNo(kOther);
    ASSERT_TRUE(waitOpen());
    ASSERT_EQ(s(), surgery);
    EXPECT_FALSE(surgery->picked[n]);
    fingerDown(inLayer(hint(), hint()->from), kOther);
    EXPECT_TRUE(surgery->picked[n]) << "the next finger down picks the tool up";
}

}  // namespace
}  // namespace surgerytest
