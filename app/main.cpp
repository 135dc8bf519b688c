// little-surgeon: reads the command line, builds the platform (a window, or
// headless), installs the stand-in host and runs the game.
#include "ads/StandInHost.hpp"
#include "app/GameApp.hpp"
#include "app/Options.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/platform.hpp>
#ifdef LS_HAVE_DESKTOP
#include <engine/desktop_platform.hpp>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

constexpr const char* kVersion = "0.1.0";

void setUpAssets(const Options& o) {
    auto& assets = engine::Assets::instance();
    assets.setProjectFolder(LS_PROJECT_ASSET_DIR);
    assets.setPlaceholderFolder(std::filesystem::path(LS_GENERATED_DIR) / "placeholders");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(LS_PROJECT_ASSET_DIR) / "catalog", ec)) {
        if (entry.path().extension() == ".json") {
            assets.loadCatalog(entry.path());
        }
    }
    if (!o.assets.empty()) {
        assets.setArtFolder(o.assets);
    }
}

void logCall(const StandInHost::Call& call) {
    std::string args;
    for (const auto& a : call.args) {
        args += (args.empty() ? "\"" : ", \"") + a + "\"";
    }
    std::fprintf(stderr, "host %8.3f  %s.%s(%s)\n", call.t, call.cls.c_str(), call.method.c_str(),
                 args.c_str());
}

#ifdef LS_HAVE_DESKTOP
// Where a phone's advert layer would draw, the window shows a labelled stand-in.
void showAdvert(engine::DesktopPlatform& desktop, const Options& o, const std::string& method) {
    using engine::StripPlace;
    if (method == "bannerAdTop") {
        desktop.showStrip(StripPlace::Top, "Banner advert (stand-in)", o.bannerHeight);
    } else if (method == "hideBanner") {
        desktop.hideStrip(StripPlace::Top);
    } else if (method == "rectangleBannerTopPortrait") {
        desktop.showStrip(StripPlace::TopRectangle, "Rectangle advert (stand-in)", o.bannerHeight);
    } else if (method == "rectangleBannerHide") {
        desktop.hideStrip(StripPlace::TopRectangle);
    } else if (method == "interstitialAd") {
        desktop.showCard("Advert", "Full-screen advert (stand-in)");
    } else if (method == "moreApps") {
        desktop.showCard("More games", "More-games page (stand-in)");
    } else if (method == "showRewardedVideo") {
        desktop.showCard("Video", "Rewarded video (stand-in)");
    }
}

int runDesktop(const Options& o, StandInHost& host, GameApp& app) {
    engine::DesktopConfig config;
    if (o.screenGiven) {
        config.window = o.screen;
    }
    config.mute = o.mute;
    config.screenshot = o.screenshot;
    if (!o.screenshot.empty()) {
        config.screenshotAt = o.until;
    } else if (o.until) {
        config.maxSeconds = *o.until;
    }
    engine::DesktopPlatform desktop(config);
    host.setObserver([&](const StandInHost::Call& call) {
        if (o.logHost) {
            logCall(call);
        }
        if (o.showAds) {
            showAdvert(desktop, o, call.method);
        }
    });
    return desktop.run(app);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "little-surgeon: " << error->message << "\n";
        return 2;
    }
    const Options& o = std::get<Options>(parsed);
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "little-surgeon " << kVersion << "\n";
        return 0;
    }

    setUpAssets(o);
    auto& director = engine::Director::instance();
    director.random().reseed(
        o.seed.value_or(std::chrono::steady_clock::now().time_since_epoch().count()));
    StandInHost host;
    host.install(director.host());
    // Without --show-ads no banner is ever drawn, so none has a height.
    host.setBannerHeight(o.showAds ? o.bannerHeight : 0);

    GameApp app;
    if (o.headless) {
        if (o.logHost) {
            host.setObserver(logCall);
        }
        engine::HeadlessPlatform headless(o.screen);
        if (o.until) {
            headless.setMaxSeconds(*o.until);
        }
        return headless.run(app);
    }
#ifdef LS_HAVE_DESKTOP
    return runDesktop(o, host, app);
#else
    std::cerr << "little-surgeon: this build has no window; run with --headless\n";
    return 1;
#endif
}
