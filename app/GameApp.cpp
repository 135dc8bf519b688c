#include "app/GameApp.hpp"

#include "ads/Pemrova.hpp"
#include "app/Globals.hpp"
#include "screens/LoadingScreen.hpp"

#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/platform.hpp>

namespace {

constexpr engine::Size kDesignSize{768, 1024};
constexpr float kMusicVolume = 0.3f;
// The window of y scales that mark a screen squeezed for a phone and not yet
// fitted under the banner.
constexpr double kSqueezedLow = 0.8;
constexpr double kSqueezedHigh = 0.81;
constexpr float kLayerBottom = 100;

}  // namespace

engine::GLContextAttrs GameApp::glContextAttrs() const {
    engine::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    return attrs;
}

bool GameApp::didFinishLaunching() {
    auto& director = engine::Director::instance();
    if (director.view() == nullptr) {
        if (engine::Platform* platform = engine::Platform::current()) {
            director.setView(platform->createView("Little Surgeon"));
        }
    }

    // Read before the design resolution exists, so this is the device's own
    // screen in pixels: the banner arithmetic needs real pixels.
    WinSize = director.visibleSize();
    ResolutionSize = WinSize;
    Device_Resosultion_Height = ResolutionSize.height;

    if (engine::View* view = director.view()) {
        view->setDesignResolution(kDesignSize, engine::ResolutionPolicy::ExactFit);
    }
    IPhone5 = true;

    director.audio().playBackgroundMusic("BackGroundMusic.mp3", true);
    director.audio().setBackgroundMusicVolume(kMusicVolume);
    Pemrova::showBannerAdsTop();

    director.runWithScene(LoadingScreen::createScene());
    return true;
}

// Only the frame loop stops: the music carries on, as players expect when they
// glance at a notification.
void GameApp::didEnterBackground() {
    engine::Director::instance().stopAnimation();
}

void GameApp::willEnterForeground() {
    engine::Director::instance().startAnimation();
}

void GameApp::GetBannerHeight(engine::Node* layer) {
    if (layer == nullptr) {
        return;
    }
    // Compared as a double on purpose: 0.8f widens to 0.80000001192..., which
    // sits inside the window, so a layer scaled with 0.8f is still fitted.
    const double s = layer->scaleY();
    if (s < kSqueezedLow || s > kSqueezedHigh) {
        return;
    }
    layer->setAnchorPoint({0.5f, 0});
    layer->setPositionY(kLayerBottom);

    const int h = Pemrova::getBannerHeight();
    // Without a known screen height the banner's share of it is unknown; the
    // layer keeps its scale rather than taking a NaN from 0 / 0.
    if (Device_Resosultion_Height <= 0) {
        return;
    }
    layer->setScaleY(static_cast<float>(s - h / static_cast<double>(Device_Resosultion_Height)));
}
