/*
 * Holds the set-up steps and small actions that the screens share. FitToDevice writes the global
 * offsets that screens use to place their nodes, so a screen calls it before building them. The
 * listeners and the banner check are attached to the layer passed in, and the action helpers
 * return a new action per call for the caller to run.
 */
#include "screens/ScreenSetup.hpp"

#include "app/GameApp.hpp"
#include "app/Globals.hpp"

#include <engine/director.hpp>

namespace screens {

void FitToDevice(engine::Layer* layer) {
    // The offsets are reset as well as set, because they are globals shared by all screens.
    if (!IPhone5) {
        BtnPosI5 = 0;
        ToolPosI5 = 0;
        return;
    }
    BtnPosI5 = 120;
    ToolPosI5 = 120;
    const engine::Size visible = engine::Director::instance().visibleSize();
    if (visible.width > visible.height) {
        layer->setScaleX(0.8f);
    } else {
        layer->setScaleY(0.8f);
    }
}

void FollowBanner(engine::Layer* layer) {
    // The repeating action waits 1 s before its first check, so this call covers the start.
    GameApp::GetBannerHeight(layer);
    layer->run(engine::repeatForever(
        engine::seq(engine::delay(1), engine::call([layer] { GameApp::GetBannerHeight(layer); }))));
}

void ListenForTouches(engine::Layer* layer, std::function<void(engine::Vec2 world)> began) {
    engine::TouchListener listener;
    listener.swallow = true;
    listener.onBegan = [began = std::move(began)](const engine::Touch& touch) {
        began(touch.location);
        return true;
    };
    layer->addTouchListener(std::move(listener));
}

void ListenForBackKey(engine::Layer* layer, std::function<void()> back) {
    engine::KeyListener listener;
    listener.onReleased = [back = std::move(back)](int key) {
        if (key == engine::kKeyBack) {
            back();
        }
    };
    layer->addKeyListener(std::move(listener));
}

// Climbs to the topmost parent, which must be the running scene itself; a layer not yet added to a
// scene is its own root and fails.
bool IsOnTop(const engine::Node* layer) {
    const engine::Node* root = layer;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    auto& director = engine::Director::instance();
    return layer->isRunning() && root == director.runningScene() && !director.isInTransition();
}

// Ends at scale 1 whatever the scale was before, so it suits nodes that rest at 1.
engine::FinitePtr PressAnimation() {
    return engine::seq(engine::scaleTo(0.2, 0.7f),
                       engine::easeElasticOut(engine::scaleTo(0.5, 1.0f), 0.3f));
}

engine::FinitePtr TitleRocking() {
    using engine::rotateYTo;
    // Ends at 0 degrees, where the next swing starts, so repeating it shows no jump.
    return engine::seq(rotateYTo(0.6, -5), rotateYTo(0.6, 0), rotateYTo(0.6, 5), rotateYTo(0.6, 0));
}

engine::FinitePtr SetMarker(int opacity) {
    // Being an action, it can stand in a sequence and take effect exactly when the steps before it
    // are done.
    return engine::fadeTo(0, opacity);
}

}  // namespace screens
