#include "tests/game/support/game_harness.hpp"

#include "app/Globals.hpp"
#include "toolkit/GeneratorClass2.hpp"

namespace gametest {

GameTest::GameTest() {
    freshEngine({1080, 1920});
}

GameTest::~GameTest() {
    // Gen outlives every test; whatever a test hung on it goes with the test.
    Gen.removeAllChildren();
    harness_.reset();
    app_.reset();
    ResetGlobals();
}

void GameTest::freshEngine(engine::Size screenPixels) {
    harness_.reset();
    harness_.emplace(screenPixels);
    // Points into a scene of the engine just replaced, so stage() must build a new one.
    stage_ = nullptr;
    ResetGlobals();
    host_.install(engine::Director::instance().host());
    host_.keepWholeLog(true);
}

engine::Layer* GameTest::stage() {
    if (stage_ == nullptr) {
        auto scene = engine::Scene::create();
        auto layer = std::make_unique<engine::Layer>();
        layer->init();
        stage_ = scene->addChild(std::move(layer));
        harness_->showScene(std::move(scene));
    }
    return stage_;
}

void GameTest::advanceTo(double t) {
    auto& director = engine::Director::instance();
    // Full steps run while they end before t, and the rest is one shorter tick: 2.5 steps ahead
    // gives two full ticks and a half.
    while (director.time() + engine::kFixedStep < t) {
        director.tick(engine::kFixedStep);
    }
    if (director.time() < t) {
        director.tick(t - director.time());
    }
}

std::vector<std::string> GameTest::effectsPlayed() {
    std::vector<std::string> files;
    for (const auto& entry : audio().log()) {
        if (entry.op == "play") {
            files.push_back(entry.file);
        }
    }
    return files;
}

GameApp& GameTest::launch(engine::Size screenPixels, std::unique_ptr<engine::View> earlierView) {
    freshEngine(screenPixels);
    if (earlierView) {
        engine::Director::instance().setView(std::move(earlierView));
    }
    app_.emplace();
    harness_->boot(*app_);
    return *app_;
}

}  // namespace gametest
