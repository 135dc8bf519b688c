// little-surgeon: reads the command line, builds the platform (a window, or
// headless), installs the stand-in host and runs the game.
#include "ads/StandInHost.hpp"
#include "app/DataFolder.hpp"
#include "app/GameApp.hpp"
#include "app/Options.hpp"
#include "app/SettingsStore.hpp"
#include "automation/LevelTable.hpp"
#include "automation/Session.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/language.hpp>
#include <engine/platform.hpp>
#ifdef LS_HAVE_DESKTOP
#include <engine/desktop_platform.hpp>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kVersion = LS_VERSION;

void setUpAssets(const Options& o) {
    auto& assets = engine::Assets::instance();
    if (const auto data = installedDataFolder()) {
        assets.setupDefaults(*data, placeholdersIn(*data));
    } else {
        assets.setupDefaults();
    }
    if (!o.assets.empty()) {
        assets.setArtFolder(o.assets);
    }
    // --lang wins over the locale; a language the game does not have is English.
    const auto offered = assets.languageCodes();
    const auto wanted =
        !o.lang.empty() ? std::vector<std::string>{o.lang} : engine::localeLanguages(std::getenv);
    const std::string language = engine::bestLanguage(wanted, offered);
    if (!o.lang.empty() && engine::bestLanguage(wanted, offered, "") != language) {
        std::cerr << "little-surgeon: no language '" << o.lang << "' (see --help); playing in "
                  << language << "\n";
    }
    assets.useLanguage(language);
}

std::vector<std::string> languageLines() {
    auto& assets = engine::Assets::instance();
    assets.setupDefaults();
    std::vector<std::string> lines;
    for (const auto& l : assets.languages()) {
        lines.push_back(l.code + std::string(l.code.size() < 6 ? 6 - l.code.size() : 1, ' ') +
                        l.name);
    }
    return lines;
}

// One call becomes a line such as host   12.500  Class.method("a", "b") on standard error.
void logCall(const StandInHost::Call& call) {
    std::string args;
    for (const auto& a : call.args) {
        // Quotes are added even around an empty argument, so args is empty only before the first
        // one and the comma rule holds.
        args += (args.empty() ? "\"" : ", \"") + a + "\"";
    }
    std::fprintf(stderr, "host %8.3f  %s.%s(%s)\n", call.t, call.cls.c_str(), call.method.c_str(),
                 args.c_str());
}

#ifdef LS_HAVE_DESKTOP
// Where a phone's advert layer would draw, the window shows a labelled stand-in.
void showAdvert(engine::DesktopPlatform& desktop, const Options& o, const std::string& method) {
    using engine::StripPlace;
    // The names must match those StandInHost registers; a method without a branch, such as
    // bannerHeight, draws nothing.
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

int runDesktop(const Options& o, StandInHost& host, GameApp& app, automation::Session* session,
               automation::Controls& controls) {
    engine::DesktopConfig config;
    if (o.screenGiven) {
        config.window = o.screen;
    }
    config.mute = o.mute;
    if (session != nullptr) {
        config.cardClosesAfterSeconds = 1;  // nobody is there to click a stand-in advert away
    }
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
    if (session == nullptr) {
        return desktop.run(app);
    }
    controls.background = [&desktop] { desktop.enterBackground(); };
    controls.foreground = [&desktop] { desktop.enterForeground(); };
    controls.screenshot = [&desktop](const std::string& file) {
        desktop.requestScreenshot(file);
        return true;
    };
    bool launched = false;
    desktop.setBeforeTick([&] {
        if (!launched) {
            launched = true;
            session->afterLaunch();
        }
        if (!session->beforeTick()) {
            // A run that has played out still writes the screenshot it was
            // asked for, even before --until.
            desktop.endRun();
        }
    });
    desktop.setOnTick([&] { session->afterTick(); });
    const int status = desktop.run(app);
    const int automated = session->finish();
    return status != 0 ? status : automated;
}
#endif

// --until alone is not automation: the platforms take it as a time limit themselves.
bool wantsAutomation(const Options& o) {
    return o.start || !o.script.empty() || !o.dump.empty() || o.autoplay || o.monkey || o.levels;
}

// Headless with automation: the session gives each frame's input, then the
// frame ticks, until the session is done.
int runHeadlessSession(engine::HeadlessPlatform& headless, GameApp& app,
                       automation::Session& session) {
    headless.launch(app);
    session.afterLaunch();
    // When beforeTick() returns false the loop ends at once, without stepping another frame.
    while (session.beforeTick()) {
        headless.step();
    }
    return session.finish();
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "little-surgeon: " << error->message << "\n";
        return 2;
    }
    Options o = std::get<Options>(parsed);
    // Listing the levels draws nothing: no window, no sound device, no settings file.
    if (o.levels) {
        o.headless = true;
        o.screenshot.clear();
    }
    if (o.help) {
        std::cout << usageText(languageLines());
        return 0;
    }
    if (o.version) {
        std::cout << "little-surgeon " << kVersion << "\n";
        return 0;
    }

    setUpAssets(o);
    auto& director = engine::Director::instance();
    // A stage or patient the level does not have would open a scene with
    // nothing in it, where a bot waits for ever. The level is looked at
    // before any host, window or sound is there to see it, so a run that
    // goes on is the same as without the look.
    if (o.start) {
        const StartAt& at = *o.start;
        const auto refusal = automation::startRefusal(at.level, at.stage, at.variant);
        director.host().clearLog();
        if (refusal) {
            std::cerr << "little-surgeon: --start " << at.level << ':' << at.stage << ':'
                      << at.variant << ": " << *refusal << " (see --levels)\n";
            return 2;
        }
    }
    director.random().reseed(
        o.seed.value_or(std::chrono::steady_clock::now().time_since_epoch().count()));
    director.setSettings(settingsStoreFor(!o.headless));
    StandInHost host;
    host.install(director.host());
    if (o.logHost) {
        host.keepWholeLog(true);
        director.host().keepWholeLog(true);
    }
    // Without --show-ads no banner is ever drawn, so none has a height.
    host.setBannerHeight(o.showAds ? o.bannerHeight : 0);

    GameApp app;
    std::unique_ptr<automation::Session> session;
    automation::Controls platformControls;
    engine::HeadlessPlatform headless(o.screen);
    if (wantsAutomation(o)) {
        // The platform that runs fills these in below.
        automation::Controls controls;
        controls.background = [&platformControls] { platformControls.background(); };
        controls.foreground = [&platformControls] { platformControls.foreground(); };
        // Headless there is no picture to take: a script's screenshot is
        // skipped with a note instead of failing.
        if (!o.headless) {
            controls.screenshot = [&platformControls](const std::string& file) {
                return platformControls.screenshot && platformControls.screenshot(file);
            };
        }
        auto created = automation::Session::create(o, controls);
        if (const auto* error = std::get_if<std::string>(&created)) {
            std::cerr << "little-surgeon: " << *error << "\n";
            return 2;
        }
        session = std::move(std::get<std::unique_ptr<automation::Session>>(created));
    }
    if (o.headless) {
        if (o.logHost) {
            host.setObserver(logCall);
        }
        if (session) {
            platformControls.background = [&headless] { headless.enterBackground(); };
            platformControls.foreground = [&headless] { headless.enterForeground(); };
            return runHeadlessSession(headless, app, *session);
        }
        if (o.until) {
            headless.setMaxSeconds(*o.until);
        }
        return headless.run(app);
    }
#ifdef LS_HAVE_DESKTOP
    const int status = runDesktop(o, host, app, session.get(), platformControls);
    // Whatever was set and not yet written is kept for the next start.
    director.settings().flush();
    return status;
#else
    std::cerr << "little-surgeon: this build has no window; run with --headless\n";
    return 1;
#endif
}
