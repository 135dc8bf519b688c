// The title screen: the title drops in and rocks, the patient idles on the
// chair, and the play, sound and more-games buttons fly in. The back key
// quits the app.
//
// The opacity of the title and of each button is its state: 255 while it
// arrives (taps ignored), 254 ready, 253 while a press is handled.
#pragma once

#include <engine/layer.hpp>
#include <engine/skeleton.hpp>
#include <engine/sprite.hpp>

#include <memory>

class MainScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

private:
    void buildNodes();
    void arriveTitle();
    void arriveButtons();
    void onTouchBegan(engine::Vec2 world);
    bool pressPlay(engine::Vec2 p);
    bool pressSound(engine::Vec2 p);
    bool pressMoreGames(engine::Vec2 p);
    bool pressTitle(engine::Vec2 p);

    engine::Size visibleSize_;
    engine::Sprite* background = nullptr;
    engine::Sprite* chair = nullptr;
    engine::SkeletonAnimation* character = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
};
