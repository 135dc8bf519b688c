// The page's host object behind the host bridge, and the calls the page's
// JavaScript makes into the platform.
#include "web_impl.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/settings.hpp>

#include <cstdlib>
#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::string> callPageHost(const std::string& method,
                                        std::span<const std::string> args) {
    const std::string json =
        nlohmann::json(std::vector<std::string>(args.begin(), args.end())).dump();
    char* answer = ls_web_host_call(method.c_str(), json.c_str());
    if (answer == nullptr) {
        return std::nullopt;
    }
    std::string out(answer);
    std::free(answer);
    return out;
}

}  // namespace engine

namespace {

engine::WebPlatform* platform() {
    return dynamic_cast<engine::WebPlatform*>(engine::Platform::current());
}

}  // namespace

extern "C" {

// The page went out of sight (hidden tab, pagehide) or came back. A page
// out of sight may be closed without another word, so the settings are
// written and copied to IndexedDB now, as the desktop does at exit.
EMSCRIPTEN_KEEPALIVE void ls_web_page_hidden(int hidden) {
    if (auto* p = platform()) {
        p->impl().pageHidden = hidden != 0;
    }
    if (hidden != 0) {
        engine::Director::instance().settings().flush();
        engine::ls_web_settings_sync();
    }
}

// The host shows something over the game (an advert, the parental gate):
// the game is in the background meanwhile, as on a phone.
EMSCRIPTEN_KEEPALIVE void ls_web_covered(int covered) {
    if (auto* p = platform()) {
        p->impl().covered = covered != 0;
    }
}

// The page's own button over a scene still waiting for its packs (the
// picture shown offline): as the back key, it leaves the wait.
EMSCRIPTEN_KEEPALIVE void ls_web_leave_wait() {
    if (auto* p = platform()) {
        p->leaveWait();
    }
}

// The system's back (a phone's back gesture, the installed app's back
// button) reached the page as a history step: the game's back key, pressed
// and released; over a scene held for its packs it leaves the wait, as the
// key does.
EMSCRIPTEN_KEEPALIVE void ls_web_back() {
    auto* p = platform();
    if (p == nullptr || engine::Director::instance().hasEnded()) {
        return;
    }
    if (p->isWaitingForPacks()) {
        p->leaveWait();
        return;
    }
    engine::EventDispatcher& input = engine::Director::instance().dispatcher();
    input.keyPressed(engine::kKeyBack);
    input.keyReleased(engine::kKeyBack);
}

}  // extern "C"
