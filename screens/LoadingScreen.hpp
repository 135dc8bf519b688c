// The loading screen: a caption with cycling dots, then after 5 s the scene
// LEVELNO asks for.
#pragma once

#include <engine/layer.hpp>
#include <engine/sprite.hpp>

#include <memory>

class LoadingScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    void ReplaceScreen(float elapsed);

private:
    void buildNodes();

    engine::Size visibleSize_;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* plusSign = nullptr;
    engine::Sprite* spinner = nullptr;
    engine::Sprite* loadingText = nullptr;
    engine::Sprite* dots[3] = {};
};
