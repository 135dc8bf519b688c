/*
 * Shows an animated caption for a fixed time and then opens the scene that LEVELNO leads to. init
 * starts the timers side by side: the dots' endless cycle, the advert at 3 s and the scene change
 * at 5 s. The wait is by the clock alone; no loading work reports back to it. LEVELNO decides the
 * caption, the advert and the destination, with 0 meaning the title screen and no advert.
 */
#include "screens/LoadingScreen.hpp"

#include "ads/Pemrova.hpp"
#include "app/Globals.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/ScreenSetup.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

#include <string>

using namespace engine;

namespace {

constexpr float kSecondsOnScreen = 5;
constexpr float kAdvertAfter = 3;

}  // namespace

std::unique_ptr<Scene> LoadingScreen::createScene() {
    return screens::SceneWith<LoadingScreen>();
}

bool LoadingScreen::init() {
    if (!Layer::init()) {
        return false;
    }
    visibleSize_ = Director::instance().visibleSize();
    // Every touch is claimed so nothing under the screen hears it; the back
    // key has no listener at all: leaving mid-load is not offered.
    screens::ListenForTouches(this, [](Vec2) {});
    // The dispatcher belongs to the director, not to this screen, so input switched off by an
    // earlier screen would stay off here and after.
    Director::instance().dispatcher().setEnabled(true);
    screens::FitToDevice(this);
    buildNodes();

    // The dots appear at 0.5, 0.8 and 1.1 s and vanish together at 1.4 s, when the cycle starts
    // again.
    background->run(
        repeatForever(seq(delay(0.5), call([this] { dots[0]->setVisible(true); }), delay(0.3),
                          call([this] { dots[1]->setVisible(true); }), delay(0.3),
                          call([this] { dots[2]->setVisible(true); }), delay(0.3), call([this] {
                              for (Sprite* dot : dots) {
                                  dot->setVisible(false);
                              }
                          }))));
    background->run(seq(delay(kAdvertAfter), call([] {
                            // LEVELNO is read when the 3 s are up, which leaves 2 s before the
                            // scene change.
                            if (LEVELNO != 0) {
                                Pemrova::showInterstitialAds();
                            }
                        })));
    scheduleOnce("ReplaceScreen", kSecondsOnScreen, [this] {
        if (screens::IsOnTop(this)) {
            ReplaceScreen(kSecondsOnScreen);
        }
    });
    return true;
}

void LoadingScreen::buildNodes() {
    background = Gen.GetSprite(this, 1, "ZEL_110620_loadingBG.png", {384, 512});
    background->setName("background");
    title = Gen.GetSprite(this, 1, "ZEL_110620_loadingtitle.png", {384, 500});
    title->setName("title");
    title->run(repeatForever(screens::TitleRocking()));
    plusSign = Gen.GetSprite(this, 1, "ZEL_110620_loadingplus.png", {384, 190});
    plusSign->setName("plusSign");
    spinner = Gen.GetSprite(this, 1, "ZEL_110620_loadinground.png", {384, 190});
    spinner->setName("spinner");
    // The pivot lies a fifth of the sprite's width to the left of its edge, so turning carries the
    // sprite around the plus sign's position instead of spinning it in place. At 90 degrees in 0.7
    // s, one round takes 2.8 s.
    spinner->setAnchorPoint({-0.2f, 0.5f});
    spinner->run(repeatForever(rotateBy(0.7, 90)));
    // Before a level the caption says an advert is on its way.
    loadingText = Gen.GetSprite(
        this, 1, LEVELNO == 0 ? "ZEL_110620_loadingtext.png" : "ZEL_110620_loadingadisloading.png",
        {325, -5});
    loadingText->setName("loadingText");
    // The dots stand 30 apart, at x 520, 550 and 580, and stay hidden until the cycle in init
    // shows them.
    for (int i = 0; i < 3; ++i) {
        dots[i] = Gen.GetSprite(this, 1, "ZEL_110620_loadingdot.png",
                                {520.0f + 30.0f * static_cast<float>(i), -20});
        dots[i]->setName("dots[" + std::to_string(i) + "]");
        dots[i]->setVisible(false);
    }
}

// The elapsed time is ignored. RSCENENO is set first because the destination's scene is built
// inside openDestination.
void LoadingScreen::ReplaceScreen(float) {
    RSCENENO = 1;
    // CHAR_NO stays: a level reached through Next keeps the patient it had.
    openDestination(LEVELNO);
}
