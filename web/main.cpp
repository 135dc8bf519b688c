// little-surgeon in a web page: the page's query string is the command line
// (seed, start, script, autoplay, monkey, ...), the data lives in the packs
// the page unpacks into /data, the page's host object answers the host
// bridge, and window.LittleSurgeon.dump() reads the game's state.
#include "ads/StandInHost.hpp"
#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "app/Options.hpp"
#include "automation/Dump.hpp"
#include "automation/Session.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/LevelScreen.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/language.hpp>
#include <engine/web_platform.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <emscripten.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

extern "C" void ls_web_refused(const char* reason);  // library_web.js

namespace {

constexpr const char* kData = "/data";

struct WebGame {
    Options options;
    StandInHost host;
    GameApp app;
    std::unique_ptr<engine::WebPlatform> platform;
    std::unique_ptr<automation::Session> session;
    bool launched = false;
    int levelAsked = 0;       // the level whose pack was asked for last
    int levelPrefetched = 0;  // the level after it, asked for in the background
    int sessionStatus = -1;   // -1 while the session runs (or when there is none)
    std::string lastDump;
};

WebGame* game = nullptr;

// Options the game cannot read stop it, as on the command line, with the
// reason in the console and on the page.
int refuse(const std::string& reason) {
    std::cerr << "little-surgeon: " << reason << "\n";
    ls_web_refused(reason.c_str());
    return 2;
}

int leadingInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void setUpAssets(const Options& o) {
    auto& assets = engine::Assets::instance();
    assets.setProjectFolder(std::string(kData) + "/project");
    assets.setPlaceholderFolder(std::string(kData) + "/placeholders");
    assets.setArtFolder(o.assets.empty() ? std::string(kData) + "/art" : o.assets);
    assets.loadCatalog(std::string(kData) + "/catalog");
    // The page chose the language whose pack it fetched (from ?lang= and the
    // browser's languages); --lang, from the page's ?lang=, says the same.
    std::vector<std::string> wanted;
    if (!o.lang.empty()) {
        wanted.push_back(o.lang);
    }
    if (const char* chosen = emscripten_run_script_string("Module['language'] || ''"); *chosen) {
        wanted.push_back(chosen);
    }
    const std::string language = engine::bestLanguage(wanted, assets.languageCodes());
    assets.useLanguage(language, std::string(kData) + "/languages/" + language);
}

// The page's host object answers every call; the stand-in keeps the log the
// dumps show, and takes the page's banner height as its answer.
void connectHost(WebGame& g) {
    g.host.install(engine::Director::instance().host());
    g.host.setObserver([&g](const StandInHost::Call& call) {
        const auto answer = engine::callPageHost(call.method, call.args);
        if (call.method == "bannerHeight") {
            g.host.setBannerHeight(answer ? leadingInt(*answer) : 0);
        }
    });
}

std::string packOfLevel(int level) {
    return "surgery" + std::to_string(level);
}

// A level's pack is fetched as soon as the level is chosen, while the
// loading screen or the level screen's pause still shows. Once it is in, the
// next level's pack comes in the background while the child plays, so Next
// finds it (and it plays offline later).
void fetchLevels(WebGame& g) {
    if (LEVELNO != g.levelAsked && levelExists(LEVELNO)) {
        g.levelAsked = LEVELNO;
        g.platform->wantPack(packOfLevel(LEVELNO));
    }
    const int next = g.levelAsked + 1;
    if (g.levelAsked != 0 && g.levelPrefetched != next && levelExists(next) &&
        g.platform->hasPack(packOfLevel(g.levelAsked))) {
        g.levelPrefetched = next;
        g.platform->wantPack(packOfLevel(next));
    }
}

void beforeTick(WebGame& g) {
    if (!g.launched && g.session) {
        g.session->afterLaunch();
    }
    g.launched = true;
    fetchLevels(g);
    if (!g.session) {
        return;
    }
    if (!g.session->beforeTick()) {
        g.sessionStatus = g.session->finish();
        std::printf("little-surgeon: automation finished with status %d\n", g.sessionStatus);
        std::fflush(stdout);
        g.session.reset();
        g.platform->setFastForward(false);
    }
}

}  // namespace

extern "C" {

// The state dump, as --dump writes it; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ls_web_dump() {
    if (game == nullptr) {
        return "null";
    }
    game->lastDump = automation::dumpState().dump(2) + "\n";
    return game->lastDump.c_str();
}

// -1 while automation runs or when there is none, else its exit status.
EMSCRIPTEN_KEEPALIVE int ls_web_session_status() {
    return game ? game->sessionStatus : -1;
}

}  // extern "C"

int main(int argc, char** argv) {
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        return refuse(error->message);
    }
    game = new WebGame{std::get<Options>(parsed)};  // lives as long as the page
    WebGame& g = *game;
    const Options& o = g.options;
    auto& director = engine::Director::instance();
    director.random().reseed(
        o.seed.value_or(std::chrono::steady_clock::now().time_since_epoch().count()));
    connectHost(g);

    engine::WebConfig config;
    config.mute = o.mute;
    config.dataFolder = kData;
    g.platform = std::make_unique<engine::WebPlatform>(config);
    engine::WebPlatform& platform = *g.platform;
    if (o.start || !o.script.empty() || !o.dump.empty() || o.autoplay || o.monkey) {
        automation::Controls controls;
        controls.background = [&platform] { platform.enterBackground(); };
        controls.foreground = [&platform] { platform.enterForeground(); };
        auto created = automation::Session::create(o, controls);
        if (const auto* error = std::get_if<std::string>(&created)) {
            return refuse(*error);
        }
        g.session = std::move(std::get<std::unique_ptr<automation::Session>>(created));
        // Bots and monkeys play as fast as the page can tick, unless the page
        // asks for the clock's pace (?pace=real: the benchmark times frames).
        const bool realPace = EM_ASM_INT({ return Module['realPace'] ? 1 : 0; }) != 0;
        platform.setFastForward((o.autoplay.has_value() || o.monkey.has_value()) && !realPace);
    }
    platform.setBeforeLaunch([&o] { setUpAssets(o); });
    platform.setBeforeTick([&g] { beforeTick(g); });
    // Leaving a level that waits for its pack (offline, say) goes back to
    // the level screen, as the exit popup's Yes does; the pack keeps coming.
    platform.setOnLeaveWait(
        [] { engine::Director::instance().replaceScene(LevelScreen::createScene()); });
    return platform.run(g.app);
}
