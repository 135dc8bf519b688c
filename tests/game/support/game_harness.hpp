// Game tests start here: on top of the engine's harness, the globals of
// program load for every test, the stand-in host installed, a plain running
// layer to build on, and the whole game booted headless when a test asks.
#pragma once

#include "ads/StandInHost.hpp"
#include "app/GameApp.hpp"
#include "tests/support/harness.hpp"

#include <engine/audio.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    engine::test::Harness& harness() { return *harness_; }

    // A running scene holding one plain layer, made on first use.
    engine::Layer* stage();

    // Ticks at the fixed step until the game clock reads t (the last tick is
    // shortened so the clock lands on t).
    void advanceTo(double t);
    void advance(double seconds) { advanceTo(engine::Director::instance().time() + seconds); }

    engine::RecordingAudio& audio() { return harness_->audio(); }
    // Files played as effects since the audio log was last cleared, in order.
    std::vector<std::string> effectsPlayed();
    StandInHost& host() { return host_; }

    // GameApp's start-up on a fresh headless engine with that screen (and a
    // view the platform made beforehand, if given); the stand-in host keeps
    // its banner height and observer.
    GameApp& launch(engine::Size screenPixels = {1080, 1920},
                    std::unique_ptr<engine::View> earlierView = nullptr);
    engine::HeadlessPlatform& platform() { return harness_->platform(); }

    engine::Layer* runningLayer() { return harness_->runningLayer(); }
    template <class T = engine::Node>
    T* find(std::string_view name) {
        return dynamic_cast<T*>(harness_->find(name));
    }

private:
    void freshEngine(engine::Size screenPixels);

    StandInHost host_;
    std::optional<GameApp> app_;
    // After the app: the harness goes first and takes the scenes with it.
    std::optional<engine::test::Harness> harness_;
    engine::Layer* stage_ = nullptr;
};

}  // namespace gametest
