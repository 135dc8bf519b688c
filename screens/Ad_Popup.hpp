// The exit popup pushed over a surgery: stay (No) or leave for the level
// screen (Yes). While it is up the host's rectangle advert stands in for the
// top banner.
//
// Yes and No are armed at opacity 255 and go to 254 once pressed, so a
// second press is ignored.
#pragma once

#include <engine/layer.hpp>
#include <engine/sprite.hpp>

#include <memory>

class Ad_Popup : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

private:
    void buildNodes();
    void onTouchBegan(engine::Vec2 world);
    bool pressMoreGames(engine::Vec2 p);
    bool pressYes(engine::Vec2 p);
    bool pressNo(engine::Vec2 p);
    // Back to the surgery under the popup, its effects and banner restored.
    void stay();

    engine::Size visibleSize_;
    engine::Sprite* popupBackground = nullptr;
    engine::Sprite* yesButton = nullptr;
    engine::Sprite* noButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* popupText = nullptr;
};
