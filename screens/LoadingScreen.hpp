// The loading screen: a caption with cycling dots, then after 5 s the scene
// LEVELNO asks for.
#pragma once

#include <engine/layer.hpp>

#include <memory>

class LoadingScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
};
