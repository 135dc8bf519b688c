// What every screen around the levels does the same way: fit itself to the
// device, answer touches in its own space, and the press animation its
// buttons share with the surgeries' heads-up buttons.
#pragma once

#include "screens/Backdrop.hpp"

#include <engine/action.hpp>
#include <engine/input.hpp>
#include <engine/layer.hpp>

#include <functional>
#include <memory>

namespace screens {

// The tall-phone layout: both offsets 120 and the layer squeezed to 0.8
// along its longer side; otherwise offsets 0 and the layer left alone.
void FitToDevice(engine::Layer* layer);

// Squeezes the layer under the top banner now and re-checks every second,
// because the banner's height is only known once the host has shown it.
void FollowBanner(engine::Layer* layer);

// A swallowing touch listener whose began handler claims every touch, and a
// key listener that hears the back key only.
void ListenForTouches(engine::Layer* layer, std::function<void(engine::Vec2 world)> began);
void ListenForBackKey(engine::Layer* layer, std::function<void()> back);

// True while the layer's scene is the one on screen and no fade has begun.
// A screen's delayed push or replace checks it when it comes due: once
// another change has begun (or the screen lies under another) that change
// leads on, and a second one would stack a popup over the wrong screen.
bool IsOnTop(const engine::Node* layer);

// [scale to 0.7 in 0.2 s, scale back to 1 in 0.5 s with an elastic ease-out]
engine::FinitePtr PressAnimation();

// One swing of a title about its vertical axis, 2.4 s, meant to repeat.
engine::FinitePtr TitleRocking();

// Instant opacity change: the screens use 253 / 254 / 255 as state markers,
// so a marker change must never show as a fade.
engine::FinitePtr SetMarker(int opacity);

// A new scene holding one new layer of type L over the screen's backdrop, or
// an empty scene when the layer's set-up fails.
template <class L>
std::unique_ptr<engine::Scene> SceneWith() {
    auto scene = std::make_unique<BackdropScene>();
    auto layer = std::make_unique<L>();
    if (layer->init()) {
        scene->addChild(std::move(layer));
        scene->takeBackdropFromLayer();
    }
    return scene;
}

}  // namespace screens
