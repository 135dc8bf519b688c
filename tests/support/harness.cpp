/*
 * Drives a headless engine for tests: it resets the shared Director and Assets, installs its own
 * platform as the current one, and turns test calls into dispatcher calls and ticks. A test calls
 * boot for a whole application or showScene for a single scene, then mixes ticks with input. Touch
 * points pass through toPixel, which reads the running scene and view at that moment, so set the
 * scene up before touching it. The Director is shared, so a second live harness would reset the
 * first one's scenes.
 */
#include "tests/support/harness.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>
#include <engine/node.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::test {

Harness::Harness(Size screenPixels) : platform_(screenPixels) {
    Director::instance().reset();
    // Tests read whole logs; the game itself keeps only their latest calls.
    Director::instance().host().keepWholeLog(true);
    Director::instance().audioRecorder()->keepWholeLog(true);
    setWarningsQuiet(true);
    Assets::instance().reset();
    Assets::instance().setupDefaults();
    Platform::setCurrent(&platform_);
}

Harness::~Harness() {
    // Scenes go first: their nodes may still point into the application.
    Director::instance().reset();
    setWarningsQuiet(false);
}

void Harness::boot(Application& app) {
    app_ = &app;
    platform_.launch(app);
}

Scene* Harness::showScene(std::unique_ptr<Scene> scene) {
    auto& d = Director::instance();
    // A view or design resolution that is already there is kept, so a test may set its own first
    // or call showScene again.
    if (!d.view()) {
        d.setView(platform_.createView("test"));
    }
    if (!d.view()->hasDesignResolution()) {
        d.view()->setDesignResolution(kDesign, ResolutionPolicy::ExactFit);
    }
    // Taken before the move, which leaves scene empty. The Director holds the scene afterwards, so
    // the returned pointer is good only while it keeps that scene.
    Scene* raw = scene.get();
    if (d.runningScene()) {
        d.replaceScene(std::move(scene));
    } else {
        d.runWithScene(std::move(scene));
    }
    return raw;
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        platform_.step();
    }
}

Layer* Harness::runningLayer() const {
    Scene* scene = Director::instance().runningScene();
    if (!scene) {
        return nullptr;
    }
    // Only direct children are tried; a layer nested deeper is not found.
    for (Node* child : scene->children()) {
        if (auto* l = dynamic_cast<Layer*>(child)) {
            return l;
        }
    }
    return nullptr;
}

Node* Harness::find(std::string_view name) const {
    Node* root = runningLayer();
    if (!root) {
        root = Director::instance().runningScene();
    }
    if (!root) {
        return nullptr;
    }
    return root->name() == name ? root : root->findByName(name);
}

Vec2 Harness::toPixel(At at) const {
    if (at.space == Space::Screen) {
        return at.p;
    }
    Vec2 world = at.p;
    if (at.space == Space::Layer) {
        if (Node* l = runningLayer()) {
            world = l->convertToWorldSpace(at.p);
        } else if (Node* s = Director::instance().runningScene()) {
            world = s->convertToWorldSpace(at.p);
        }
    }
    const View* view = Director::instance().view();
    // With no view there is no scale to apply, so the world point goes out as it is.
    return view ? view->designToScreen(world) : world;
}

void Harness::down(At at, int id) {
    director().dispatcher().touchBegan(id, toPixel(at));
}
void Harness::move(At at, int id) {
    director().dispatcher().touchMoved(id, toPixel(at));
}
void Harness::up(At at, int id) {
    director().dispatcher().touchEnded(id, toPixel(at));
}
void Harness::cancel(At at, int id) {
    director().dispatcher().touchCancelled(id, toPixel(at));
}

void Harness::tap(At at, int id) {
    // Converted once, so a handler that moves the layer on touch-down does not shift the release
    // point.
    const Vec2 px = toPixel(at);
    director().dispatcher().touchBegan(id, px);
    director().dispatcher().touchEnded(id, px);
}

void Harness::drag(At from, At to, double seconds, int id) {
    // Both ends are fixed in pixels at the start, so a layer that moves
    // during the drag does not bend the finger's path.
    const Vec2 a = toPixel(from);
    const Vec2 b = toPixel(to);
    // At 1/60 s a tick, 0.5 s gives 30 frames. Zero seconds still gives one, which keeps the
    // division below from dividing by zero.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFixedStep)));
    director().dispatcher().touchBegan(id, a);
    for (int i = 1; i <= frames; ++i) {
        // The tick comes before its move. On the last pass t is 1, so the final move is already at
        // b and the release follows without another tick.
        platform_.step();
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        director().dispatcher().touchMoved(id, a + (b - a) * t);
    }
    director().dispatcher().touchEnded(id, b);
}

void Harness::key(int code) {
    director().dispatcher().keyPressed(code);
    director().dispatcher().keyReleased(code);
}

void Harness::background() {
    if (app_) {
        platform_.enterBackground();
    } else {
        director().stopAnimation();
    }
}

void Harness::foreground() {
    if (app_) {
        platform_.enterForeground();
    } else {
        director().startAnimation();
    }
}

RecordingAudio& Harness::audio() const {
    RecordingAudio* rec = Director::instance().audioRecorder();
    if (!rec) {
        throw std::logic_error("the installed audio engine is not a RecordingAudio");
    }
    return *rec;
}

}  // namespace engine::test
