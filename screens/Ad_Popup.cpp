/*
 * Puts up a popup with three picture buttons and swaps the banner for a rectangle ad while it is
 * open. A touch is offered to the more-games, yes and no buttons in turn until one takes it. Yes
 * fades into a new level scene; No and the back key pop this scene and resume the sound effects.
 * Each of these exits also puts the top banner back, while the more-games button leaves the popup
 * open.
 */
#include "screens/Ad_Popup.hpp"

#include "ads/Pemrova.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/ScreenSetup.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

using namespace engine;

namespace {

// Opacity doubles as the button's state: one step below full is hardly visible, yet tells
// hitsArmed that the button was already pressed.
constexpr int kArmed = 255;
constexpr int kPressed = 254;

AudioEngine& audio() {
    return Director::instance().audio();
}

bool hitsArmed(const Node* button, Vec2 p) {
    return button->boundingBox().containsPoint(p) && button->opacity() == kArmed;
}

void restoreTopBanner() {
    Pemrova::hideRectangleBanner();
    Pemrova::showBannerAdsTop();
}

}  // namespace

std::unique_ptr<Scene> Ad_Popup::createScene() {
    return screens::SceneWith<Ad_Popup>();
}

bool Ad_Popup::init() {
    if (!Layer::init()) {
        return false;
    }
    // The back key means "stay", as No does, but without its click and bounce.
    screens::ListenForBackKey(this, [this] {
        // Both buttons are checked so that the back key cannot pop a scene once Yes or No has
        // begun to leave. They are read only when the key arrives, after buildNodes has set them.
        if (noButton->opacity() != kArmed || yesButton->opacity() != kArmed) {
            return;
        }
        noButton->setOpacity(kPressed);
        stay();
    });
    visibleSize_ = Director::instance().visibleSize();
    screens::ListenForTouches(this, [this](Vec2 world) { onTouchBegan(world); });
    screens::FitToDevice(this);
    Pemrova::showRectangleBannerTopPortrait();
    Pemrova::hideBannerAds();
    buildNodes();
    return true;
}

void Ad_Popup::buildNodes() {
    popupBackground = Gen.GetSprite(this, 1, "AdPopup_BG.png", {384, 512});
    popupBackground->setName("popupBackground");
    yesButton = Gen.GetSprite(this, 1, "AdPopup_YesBtn.png", {125, -25});
    yesButton->setName("yesButton");
    yesButton->setOpacity(kArmed);
    noButton = Gen.GetSprite(this, 1, "AdPopup_NoBtn.png", {660, -25});
    noButton->setName("noButton");
    noButton->setOpacity(kArmed);
    moreGamesButton = Gen.GetSprite(this, 1, "AdPopup_MoreGames.png", {390, -25});
    moreGamesButton->setName("moreGamesButton");
    // A 0.7 s pulse slowed to 0.4: one beat every 1.75 s.
    moreGamesButton->run(speed(repeatForever(screens::PressAnimation()), 0.4f));
    popupText = Gen.GetSprite(this, 1, "AdPopup_Text.png", {384, 170});
    popupText->setName("popupText");
}

void Ad_Popup::onTouchBegan(Vec2 world) {
    // Bounding boxes are in this layer's space, so the touch is converted first.
    const Vec2 p = convertToNodeSpace(world);
    (void)(pressMoreGames(p) || pressYes(p) || pressNo(p));
}

bool Ad_Popup::pressMoreGames(Vec2 p) {
    // Its pulse is its only action; anything more is a press still playing.
    if (!moreGamesButton->boundingBox().containsPoint(p) ||
        moreGamesButton->numberOfRunningActions() != 1) {
        return false;
    }
    audio().playEffect("Other button.mp3");
    // The press and the one-second fade join the pulse, making three actions. Further taps are
    // refused until both have ended and the count is back to 1.
    moreGamesButton->run(screens::PressAnimation());
    moreGamesButton->setOpacity(kPressed);
    moreGamesButton->run(fadeTo(1, kArmed));
    Pemrova::showMoreApps();
    return true;
}

bool Ad_Popup::pressYes(Vec2 p) {
    if (!hitsArmed(yesButton, p)) {
        return false;
    }
    yesButton->setOpacity(kPressed);
    yesButton->run(screens::PressAnimation());
    // Stopping comes before the click, which would otherwise be cut off with the rest.
    audio().stopAllEffects();
    audio().playEffect("Other button.mp3");
    Director::instance().replaceScene(LevelScreen::createScene(), Fade{1.0});
    restoreTopBanner();
    return true;
}

bool Ad_Popup::pressNo(Vec2 p) {
    if (!hitsArmed(noButton, p)) {
        return false;
    }
    noButton->setOpacity(kPressed);
    noButton->run(screens::PressAnimation());
    restoreTopBanner();
    audio().resumeAllEffects();
    audio().playEffect("Other button.mp3");
    Director::instance().popScene();
    return true;
}

void Ad_Popup::stay() {
    restoreTopBanner();
    audio().resumeAllEffects();
    Director::instance().popScene();
}
