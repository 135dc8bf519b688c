// The screens around the levels as a player meets them: the game launched
// headless as on a phone, one screen shown at a known moment, taps on nodes
// found by name, and the scene changes watched tick by tick.
#pragma once

#include "app/Globals.hpp"
#include "automation/Dump.hpp"
#include "tests/game/support/game_harness.hpp"
#include "tests/support/harness.hpp"

#include <engine/director.hpp>
#include <engine/node.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace screentest {

using engine::Vec2;
using engine::test::Harness;

class ScreensTest : public gametest::GameTest {
protected:
    ScreensTest() { launch(); }

    engine::Director& director() { return engine::Director::instance(); }
    double now() { return director().time(); }
    // The running screen's class, as the dump names it.
    std::string showing() { return automation::layerClass(runningLayer()); }
    // Steps until the condition holds, at most `limit` seconds.
    template <class F>
    bool waitFor(F ready, double limit) {
        const double until = now() + limit;
        while (!ready() && now() < until) {
            harness().step();
        }
        return ready();
    }

    // Replaces whatever runs with a fresh screen, without a fade; times
    // given to at() count from here.
    template <class L>
    L* show() {
        director().replaceScene(L::createScene());
        shownAt_ = now();
        return layer<L>();
    }
    template <class L>
    L* layer() {
        return dynamic_cast<L*>(runningLayer());
    }
    // Seconds since the screen was shown.
    void at(double seconds) { advanceTo(shownAt_ + seconds); }
    void markNow() { shownAt_ = now(); }
    double sinceShown() { return now() - shownAt_; }

    engine::Node& node(std::string_view name) {
        engine::Node* n = find(name);
        if (n == nullptr) {
            ADD_FAILURE() << "no node named " << name;
            static engine::Node none;
            return none;
        }
        return *n;
    }
    // The centre of a node's box, in world space.
    Vec2 centreOf(std::string_view name) {
        engine::Node& n = node(name);
        const engine::Rect box = n.boundingBox();
        const Vec2 mid{box.midX(), box.midY()};
        return n.parent() ? n.parent()->convertToWorldSpace(mid) : mid;
    }
    void tapNode(std::string_view name, int finger = 0) {
        const Vec2 c = centreOf(name);
        harness().tap(Harness::world(c.x, c.y), finger);
    }
    void tapLayer(Vec2 p) { harness().tap(Harness::layer(p.x, p.y)); }

    int played(const std::string& file) { return audio().timesPlayed(file); }
    bool isPlaying(const std::string& file) {
        for (const auto& p : audio().playing()) {
            if (p.file == file) {
                return true;
            }
        }
        return false;
    }

    // Steps until the running scene changes (at most `limit` seconds), then
    // through its fade. `at` counts from when the screen was shown; `fade`
    // is 0 for a cut.
    struct SceneChange {
        double at = -1;
        double fade = 0;
    };
    SceneChange nextSceneChange(double limit = 12) {
        SceneChange change;
        engine::Scene* before = director().runningScene();
        const double until = now() + limit;
        while (director().runningScene() == before && now() < until) {
            harness().step();
        }
        if (director().runningScene() == before) {
            return change;
        }
        change.at = sinceShown();
        change.fade = finishFade();
        return change;
    }

    // Steps through the fade that runs now; how long it took.
    double finishFade() {
        const double start = now();
        while (director().isInTransition() && now() < start + 12) {
            harness().step();
        }
        return now() - start;
    }

    // The analytics events reported so far, in order.
    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> events;
        for (const auto& call : host().calls()) {
            if (call.method == "fribase_event") {
                events.push_back(call.args.empty() ? "" : call.args[0]);
            }
        }
        return events;
    }

    // A fade started inside a tick starts counting on the next one.
    static constexpr double kTick = engine::kFixedStep;

private:
    double shownAt_ = 0;
};

}  // namespace screentest
