// The yardstick for the game's own memory: the same window and GL context
// the game opens (SDL, the GL driver, the frame loop), with an empty scene
// drawn for a few seconds. Its peak resident memory is what the game's
// figures are measured against (bench/frame_stats.sh).
//
// With --quads the scene draws two textured quads a frame, one blended as
// sprites are and one added as particles are: the software GL driver then
// compiles its drawing code as it does for the game, and the difference to
// the empty window is what that code takes.
//
// usage: LS_FRAME_STATS=1 bench_empty_window [SECONDS] [--quads]
#include <engine/desktop_platform.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/renderer.hpp>

#include <cstdlib>
#include <cstring>

namespace {

class Quads : public engine::Node {
public:
    void draw(engine::Renderer& renderer, const engine::Affine&) override {
        if (texture_ == 0) {
            const std::uint8_t white[4] = {255, 255, 255, 255};
            texture_ = renderer.createTexture(1, 1, white);
        }
        for (engine::BlendFunc blend : {engine::BlendFunc{}, engine::BlendFunc{770, 1}}) {
            const engine::Vertex corners[4] = {
                {100, 100, 0, 1}, {300, 100, 1, 1}, {300, 300, 1, 0}, {100, 300, 0, 0}};
            renderer.drawQuad(texture_, corners, blend);
        }
    }

private:
    engine::TextureId texture_ = 0;
};

class EmptyApp : public engine::Application {
public:
    explicit EmptyApp(bool quads) : quads_(quads) {}
    bool didFinishLaunching() override {
        auto& director = engine::Director::instance();
        director.setView(engine::Platform::current()->createView("empty"));
        auto scene = engine::Scene::create();
        if (quads_) {
            scene->addChild(std::make_unique<Quads>());
        }
        director.runWithScene(std::move(scene));
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}

private:
    bool quads_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::DesktopConfig config;
    config.mute = true;
    config.maxSeconds = 3.0;
    bool quads = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quads") == 0) {
            quads = true;
        } else {
            config.maxSeconds = std::atof(argv[i]);
        }
    }
    // Only the window drawing quads has the GL driver compile its code, as
    // the game does while its window opens.
    config.prepareDrawing = quads;
    engine::DesktopPlatform desktop(config);
    EmptyApp app(quads);
    return desktop.run(app);
}
