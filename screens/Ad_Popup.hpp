// The exit popup pushed over a surgery: stay (No) or leave for the level
// screen (Yes).
#pragma once

#include <engine/layer.hpp>

#include <memory>

class Ad_Popup : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
};
