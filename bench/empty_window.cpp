// The yardstick for the game's own memory: the same window and GL context
// the game opens (SDL, the GL driver, the frame loop), with an empty scene
// drawn for a few seconds. Its peak resident memory is what the game's
// figures are measured against (bench/frame_stats.sh).
//
// usage: LS_FRAME_STATS=1 bench_empty_window [SECONDS]
#include <engine/desktop_platform.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>

#include <cstdlib>

namespace {

class EmptyApp : public engine::Application {
public:
    bool didFinishLaunching() override {
        auto& director = engine::Director::instance();
        director.setView(engine::Platform::current()->createView("empty"));
        director.runWithScene(engine::Scene::create());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

}  // namespace

int main(int argc, char** argv) {
    engine::DesktopConfig config;
    config.mute = true;
    config.maxSeconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    engine::DesktopPlatform desktop(config);
    EmptyApp app;
    return desktop.run(app);
}
