// The engine-level test harness: a fresh headless engine per test, time that
// moves only when the test says so, and touches and keys as a player's would
// arrive from the platform.
//
//   engine::test::Harness h;                 // fresh Director, assets, 1080 x 1920 screen
//   h.showScene(std::move(scene));            // or h.boot(app) for a whole game
//   h.tap({384, 512});                        // in the running layer's space
//   h.drag(Harness::world(100, 100), Harness::world(300, 400), 0.5);
//   h.advance(1.5);                           // exactly 90 ticks
//
// Points are in the running layer's space by default (the first Layer child
// of the running scene, read at the moment of the call; the scene itself when
// it has no layer); Harness::world() and Harness::pixel() name the other two
// spaces. Game-level harnesses build on this one.
#pragma once

#include <engine/audio.hpp>
#include <engine/director.hpp>
#include <engine/host_bridge.hpp>
#include <engine/layer.hpp>
#include <engine/platform.hpp>

#include <memory>
#include <string_view>

namespace engine::test {

class Harness {
public:
    enum class Space { Layer, World, Screen };
    struct At {
        Vec2 p;
        Space space = Space::Layer;
        At(Vec2 point, Space s = Space::Layer) : p(point), space(s) {}
        At(float x, float y, Space s = Space::Layer) : p(x, y), space(s) {}
    };
    static At layer(float x, float y) { return {x, y, Space::Layer}; }
    static At world(float x, float y) { return {x, y, Space::World}; }
    static At pixel(float x, float y) { return {x, y, Space::Screen}; }

    static constexpr Size kDesign{768, 1024};

    // Resets the Director, silences warnings (counted still) and points the
    // assets at the project's folders and catalog.
    explicit Harness(Size screenPixels = {1080, 1920});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Launches a whole application on the headless platform. The caller
    // keeps the application alive for the harness's lifetime.
    void boot(Application& app);
    // For a single scene: a view of the screen and the 768 x 1024 design
    // resolution unless already set, then runs (or replaces) the scene.
    Scene* showScene(std::unique_ptr<Scene> scene);

    // Time: whole ticks of 1/60 s.
    void advance(double seconds) { platform_.advance(seconds); }
    void step(int frames = 1);

    // Touches; id tells fingers apart.
    void down(At at, int id = 0);
    void move(At at, int id = 0);
    void up(At at, int id = 0);
    void cancel(At at, int id = 0);
    // Down and up in the same frame.
    void tap(At at, int id = 0);
    // Down at from, then one tick and one move per frame along the straight
    // line, reaching to after `seconds`, then up at to.
    void drag(At from, At to, double seconds, int id = 0);
    // Pressed and released.
    void key(int code);

    // As the OS sends them: through the application when one was booted,
    // straight to the frame loop otherwise.
    void background();
    void foreground();

    // The first Layer child of the running scene, or null.
    Layer* runningLayer() const;
    // By name in the running layer's subtree (the scene's, with no layer).
    Node* find(std::string_view name) const;
    // The point in device pixels, as the platform would report it.
    Vec2 toPixel(At at) const;

    Director& director() const { return Director::instance(); }
    HeadlessPlatform& platform() { return platform_; }
    RecordingAudio& audio() const;
    HostBridge& host() const { return Director::instance().host(); }

private:
    HeadlessPlatform platform_;
    Application* app_ = nullptr;
};

}  // namespace engine::test
