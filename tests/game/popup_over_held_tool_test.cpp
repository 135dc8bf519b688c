// The exit popup opened over a tool in hand: the finger is lifted while the
// popup is up, so the surgery never hears that touch end. After No the tool
// must still go home as on a release, or the level is stuck.
#include "screens/Ad_Popup.hpp"
#include "tests/game/surgery1_fixture.hpp"

#include <engine/input.hpp>

#include <functional>

namespace surgerytest {
namespace {

using step::Kind;

class PopupOverHeldTool : public SurgeryTest {
protected:
    bool popupShown() { return dynamic_cast<Ad_Popup*>(h->runningLayer()) != nullptr; }
    bool rubSoundPlaying(const std::string& file) {
        for (const auto& p : h->audio().playing()) {
            if (p.file == file) {
                return true;
            }
        }
        return false;
    }
    void tapNo(int finger = 0) {
        engine::Node* no = h->find("noButton");
        ASSERT_NE(no, nullptr);
        const engine::Rect box = no->boundingBox();
        const Vec2 at = no->parent()->convertToWorldSpace({box.midX(), box.midY()});
        h->tap(Harness::world(at.x, at.y), finger);
    }
};

TEST_F(PopupOverHeldTool, NoReturnsTheToolStopsTheRubAndTheLevelPlaysOn) {
    // Where each hold starts: the stage, and the row among its steps.
    struct Hold {
        const char* what;
        int stage;
        std::function<bool(const step::Step&)> row;
        bool rubbing;  // held until the rub sound loops
    };
    const Hold holds[] = {
        {"thermometer held", 1, [](const step::Step& r) { return r.number == 0; }, false},
        {"bottle dragged", 1,
         [](const step::Step& r) { return r.kind == Kind::ObjectDrag && r.number == 6; }, false},
        {"laser rubbing", 2, [](const step::Step& r) { return r.kind == Kind::Rub; }, true},
    };
    for (const Hold& hold : holds) {
        for (const bool byLevelButton : {false, true}) {
            SCOPED_TRACE(std::string(hold.what) +
                         (byLevelButton ? ", level button" : ", back key"));
            open(hold.stage, 1);
            int number = -1;
            for (const step::Step& r : s()->steps()) {
                if (number < 0 && hold.row(r)) {
                    number = r.number;
                }
            }
            ASSERT_GE(number, 0);
            playUntil(number);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_NE(hint(), nullptr);
            const step::Step& row = *s()->nextStep();
            const Vec2 from = hint()->from;
            const Vec2 end = hint()->to - row.probeAt;

            if (byLevelButton) {
                // The popup comes after the button's 0.7 s press animation.
                tap(s()->levelButton->position());
                h->step();
            }
            down(from);
            // Halfway for a drag; onto the target and round it for a rub.
            Vec2 at = from;
            for (int i = 0; i < 30 && !popupShown(); ++i) {
                const Vec2 goal = hold.rubbing ? end : from + (end - from) * 0.5f;
                const Vec2 way = goal - at;
                at = way.length() > 40 ? at + way * (40 / way.length())
                                       : goal + Vec2{(i % 2) ? 3.0f : -3.0f, 0};
                h->step();
                move(at);
                if (hold.rubbing && s()->rubSoundOn != 0 && !byLevelButton) {
                    break;
                }
            }
            Surgery1* surgery = s();
            ASSERT_TRUE(surgery->picked[number]);
            EXPECT_EQ(surgery->rubSoundOn != 0, hold.rubbing);
            if (!byLevelButton) {
                h->key(engine::kKeyBack);
            }
            for (int i = 0; i < 60 && !popupShown(); ++i) {
                h->step();
            }
            ASSERT_TRUE(popupShown());
            up(at);  // lost: the surgery lies paused under the popup
            tick(0.5);
            tapNo();
            tick(1.0);

            ASSERT_EQ(s(), surgery);
            EXPECT_FALSE(surgery->picked[number]);
            EXPECT_FALSE(surgery->toolHeld);
            EXPECT_NE(hint(), nullptr);
            EXPECT_EQ(surgery->rubSoundOn, 0);
            EXPECT_FALSE(rubSoundPlaying(row.rub.sound));
            if (row.held != nullptr) {
                EXPECT_EQ(row.held->position(), kOffScreen) << "the held tool is parked";
                EXPECT_TRUE(row.tool->isVisible()) << "its icon is back on the tray";
            } else {
                EXPECT_EQ(row.tool->position(), *row.returnTo);
            }
            for (int stage = hold.stage; stage < 4; ++stage) {
                playStage(stage);
                ASSERT_FALSE(HasFatalFailure());
            }
            EXPECT_EQ(RSCENENO, 4);
        }
    }
}

// A finger still down on the surgery when the popup closes keeps its tool:
// the drag goes on and its release returns the tool as usual.
TEST_F(PopupOverHeldTool, AToolStillUnderItsFingerStaysInHand) {
    open(1, 1);
    ASSERT_TRUE(waitOpen());
    const Vec2 from = hint()->from;
    down(from);
    h->step();
    move(from + Vec2{0, 60});
    h->key(engine::kKeyBack);
    h->step();
    ASSERT_TRUE(popupShown());
    tapNo(1);  // a second finger; the first stays down
    tick(0.2);
    EXPECT_TRUE(s()->picked[0]);
    const Vec2 further = from + Vec2{0, 120};
    move(further);
    EXPECT_EQ(s()->thermoTool->position(), further + s()->steps()[0].heldAt);
    up(from + Vec2{0, 120});
    tick(1.0);
    EXPECT_FALSE(s()->picked[0]);
    EXPECT_FALSE(s()->toolHeld);
}

}  // namespace
}  // namespace surgerytest
