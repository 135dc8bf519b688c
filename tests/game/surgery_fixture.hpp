// A surgery as a player meets it: the level opened at a stage and variant on
// a headless engine, touches in the surgery layer's space, time advanced by
// hand, and a helper that plays the next step from the hint on screen.
#pragma once

#include "app/Globals.hpp"
#include "surgery/SurgeryLayer.hpp"
#include "tests/game/support/drawn_pictures.hpp"
#include "tests/game/support/game_harness.hpp"
#include "tests/support/harness.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/director.hpp>

#include <optional>
#include <string>

namespace surgerytest {

using engine::Vec2;
using engine::test::Harness;

template <class S, int Level>
class SurgeryFixture : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        h.emplace();
        host().install(engine::Director::instance().host());
        // The view and design size first: a surgery reads them while it is built.
        h->showScene(engine::Scene::create());
        IPhone5 = true;  // as after start-up
    }
    void TearDown() override {
        h.reset();
        GameTest::TearDown();
    }

public:
    S* open(int stage, int variant) {
        LEVELNO = Level;
        RSCENENO = stage;
        CHAR_NO = variant;
        h->showScene(S::createScene());
        return s();
    }
    S* s() { return dynamic_cast<S*>(h->runningLayer()); }

    void tick(double seconds) { h->advance(seconds); }
    void down(Vec2 p) { h->down(Harness::layer(p.x, p.y)); }
    void move(Vec2 p) { h->move(Harness::layer(p.x, p.y)); }
    void up(Vec2 p) { h->up(Harness::layer(p.x, p.y)); }
    void tap(Vec2 p) { h->tap(Harness::layer(p.x, p.y)); }
    // Picks up at from, drags in a few moves to to and lets go there.
    void dropAt(Vec2 from, Vec2 to) {
        down(from);
        for (int i = 1; i <= 4; ++i) {
            h->step();
            move(from + (to - from) * (static_cast<float>(i) / 4));
        }
        up(to);
    }

    // The hint wherever it is drawn under the layer; inLayer() reads its
    // points in the layer's space.
    const HintSprite* hint() { return FindHint(h->runningLayer()); }
    Vec2 inLayer(const HintSprite* hand, Vec2 p) {
        const engine::Node* on = hand->parent();
        engine::Layer* layer = h->runningLayer();
        return on == layer ? p : layer->convertToNodeSpace(on->convertToWorldSpace(p));
    }
    int played(const std::string& file) { return h->audio().timesPlayed(file); }

    // Runs time until step input opens, or the stage changes while in `stage`
    // (a result stage never opens), or `limit` seconds pass.
    bool waitOpen(double limit = 30, int stage = 0) {
        for (double t = 0; t < limit; t += engine::kFixedStep) {
            if (s() != nullptr && !s()->toolHeld &&
                !engine::Director::instance().isInTransition()) {
                return true;
            }
            if (stage != 0 && RSCENENO != stage) {
                return true;
            }
            h->step();
        }
        return false;
    }

    // Presses at the hint's start and drags so that the probe reaches the
    // hint's end, one move per frame; a rub keeps circling there until the
    // step is done. A tap hint is a tap at its point.
    void playStep() {
        S* layer = s();
        const step::Step* row = layer ? layer->nextStep() : nullptr;
        const HintSprite* hand = hint();
        ASSERT_NE(row, nullptr);
        ASSERT_NE(hand, nullptr) << "no hint for step " << row->number;
        if (hand->kind == HintSprite::Kind::Tap) {
            tap(inLayer(hand, hand->at));
            return;
        }
        const int n = row->number;
        const Vec2 end = inLayer(hand, hand->to) - row->probeAt;
        const Vec2 start = inLayer(hand, hand->from);
        down(start);
        Vec2 at = start;
        bool tipLookedAt = false;
        for (int i = 0; i < 600 && !layer->done[n]; ++i) {
            const Vec2 way = end - at;
            if (way.length() > 12) {
                at += way * (12 / way.length());
            } else {
                // Close enough: circle round the end so every move counts.
                at = end + Vec2{(i % 2) ? 3.0f : -3.0f, 0};
            }
            h->step();
            move(at);
            if (!tipLookedAt && layer->picked[n] && !layer->done[n]) {
                tipLookedAt = true;
                expectTipOnTool(*row);
            }
        }
        up(at);
    }

    // While a tool is held, its working end is drawn where the tip
    // probe tests: the probe's centre lies on the held tool's picture.
    void expectTipOnTool(const step::Step& row) {
        const engine::Node* moved = row.held != nullptr ? row.held : row.tool;
        S* layer = s();
        if (moved == nullptr || !moved->isVisible() ||
            (row.heldMaxY && moved->position().y >= *row.heldMaxY)) {
            return;  // a tool held back at its ceiling is drawn away from the probe on purpose
        }
        const engine::Rect probe = step::Target::boxIn(layer->tipProbe, layer);
        const Vec2 tip{probe.midX(), probe.midY()};
        const Vec2 world = layer->convertToWorldSpace(tip);
        const Vec2 onPicture = moved->convertToNodeSpace(world);
        EXPECT_TRUE(gametest::drawsNear(*moved, world, 12))
            << "level " << LEVELNO << " stage " << RSCENENO << " patient " << CHAR_NO << " step "
            << row.number << ": the tip probe at (" << tip.x << ", " << tip.y
            << ") lies off the drawing of " << moved->name() << ", at (" << onPicture.x << ", "
            << onPicture.y << ") of its picture";
    }

    // Plays steps until RSCENENO leaves `stage`.
    void playStage(int stage) {
        for (int guard = 0; guard < 80 && RSCENENO == stage; ++guard) {
            ASSERT_TRUE(waitOpen(30, stage))
                << "stage " << stage << " never opened input after step "
                << (s() && s()->nextStep() ? s()->nextStep()->number : -1);
            if (RSCENENO != stage) {
                break;
            }
            playStep();
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_NE(RSCENENO, stage) << "stage " << stage << " did not finish; stuck at step "
                                   << (s() && s()->nextStep() ? s()->nextStep()->number : -1);
        tick(1.5);  // past the fade into the next stage
    }

    // Plays stage 1 (or 2, 3) until the step with this number is next.
    void playUntil(int number) {
        for (int guard = 0; guard < 80; ++guard) {
            ASSERT_TRUE(waitOpen());
            if (s()->nextStep()->number == number) {
                return;
            }
            playStep();
        }
        FAIL() << "step " << number << " never came; stuck at step "
               << (s() && s()->nextStep() ? s()->nextStep()->number : -1);
    }

    std::optional<Harness> h;
};

}  // namespace surgerytest
