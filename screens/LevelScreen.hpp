// The level selection screen: six level buttons fly in; levels 3 to 6 carry
// a video badge until the player agrees, in a small popup, to watch a
// rewarded video for them. Home and the back key lead to the title screen.
//
// videoPopup's opacity is the screen's state: 255 closed (home, more games
// and the levels respond), 253 opening or closing (nothing responds), 254
// open (only Yes and No respond).
#pragma once

#include <engine/layer.hpp>
#include <engine/sprite.hpp>

#include <memory>

class LevelScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
    void onEnter() override;
    // Opens the level in LEVELNO with a fresh patient variant.
    void replace();

    // Level buttons ignore touches while set: during the arrival, while the
    // video popup is up, and once a level has been chosen.
    bool touchLocked = true;

private:
    void buildNodes();
    void buildLevelButtons();
    void onTouchBegan(engine::Vec2 world);
    bool pressYes(engine::Vec2 inPopup);
    bool pressNo(engine::Vec2 inPopup);
    bool pressHome(engine::Vec2 p);
    bool pressMoreGames(engine::Vec2 p);
    void pressLevel(engine::Vec2 p);
    void chooseLevel(int level);
    void openVideoPopup();
    // The chosen level's voice and burst, then the level 1 s later.
    void openChosenLevel();

    engine::Size visibleSize_;
    engine::Sprite* background = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* levelTitles[3] = {};
    engine::Sprite* levelButtons[6] = {};
    engine::Sprite* videoBadges[6] = {};
    engine::Sprite* dimmer = nullptr;
    engine::Sprite* videoPopup = nullptr;
    engine::Sprite* videoYesButton = nullptr;
    engine::Sprite* videoNoButton = nullptr;
};
