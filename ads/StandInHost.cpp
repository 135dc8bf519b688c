/*
 * Stands in for the phone side of the bridge. install() registers one handler per row of kMethods,
 * and each call then builds a Call record, adds it to the log, shows it to the observer and
 * returns an answer string. The handlers and the host share one State, so a banner height or
 * observer set after install() counts from the next call on.
 */
#include "ads/StandInHost.hpp"

#include "ads/Pemrova.hpp"

#include <engine/bounded_log.hpp>
#include <engine/director.hpp>

#include <algorithm>

struct StandInHost::State {
    std::vector<Call> calls;
    bool wholeLog = false;
    int bannerHeight = 0;
    Observer observer;
};

namespace {

StandInHost* currentHost = nullptr;

struct HostMethod {
    std::string_view cls;
    std::string_view method;
    std::string_view signature;
};

// Every host method the game calls, with the phone side's signatures.
constexpr HostMethod kMethods[] = {
    {host::kAdBridgeClass, "bannerHeight", "()Ljava/lang/String;"},
    {host::kAdBridgeClass, "bannerAdTop", "()V"},
    {host::kAdBridgeClass, "hideBanner", "()V"},
    {host::kAdBridgeClass, "rectangleBannerTopPortrait", "()V"},
    {host::kAdBridgeClass, "rectangleBannerHide", "()V"},
    {host::kAdBridgeClass, "interstitialAd", "()V"},
    {host::kAdBridgeClass, "moreApps", "()V"},
    {host::kActivityClass, "showRewardedVideo", "()V"},
    {host::kActivityClass, "fribase_event", "(Ljava/lang/String;)V"},
};

}  // namespace

StandInHost::StandInHost() : state_(std::make_shared<State>()) {}

StandInHost::~StandInHost() {
    // A host installed later has taken over the pointer, and destroying an older one must leave it
    // alone.
    if (currentHost == this) {
        currentHost = nullptr;
    }
}

void StandInHost::install(engine::HostBridge& bridge) {
    for (const HostMethod& m : kMethods) {
        // Only bannerHeight answers with text, "90" for a height of 90, which Pemrova reads back
        // as a number; the others answer an empty string.
        const bool answersHeight = m.method == "bannerHeight";
        bridge.registerMethod(
            std::string(m.cls), std::string(m.method), std::string(m.signature),
            [state = state_, cls = std::string(m.cls), method = std::string(m.method),
             answersHeight](std::span<const std::string> args) {
                Call call{engine::Director::instance().time(), cls, method,
                          std::vector<std::string>(args.begin(), args.end())};
                engine::appendToLog(state->calls, call, state->wholeLog);
                if (state->observer) {
                    state->observer(call);
                }
                return answersHeight ? std::to_string(state->bannerHeight) : std::string();
            });
    }
    currentHost = this;
}

StandInHost* StandInHost::current() {
    return currentHost;
}

// The reference is to the live log, so its contents change with later calls.
const std::vector<StandInHost::Call>& StandInHost::calls() const {
    return state_->calls;
}

void StandInHost::clearCalls() {
    state_->calls.clear();
}

void StandInHost::keepWholeLog(bool whole) {
    state_->wholeLog = whole;
}

// Counts only what the log still holds, so the number can fall short of the calls made once old
// ones are dropped or cleared.
int StandInHost::count(std::string_view method) const {
    return static_cast<int>(std::count_if(state_->calls.begin(), state_->calls.end(),
                                          [&](const Call& c) { return c.method == method; }));
}

void StandInHost::setBannerHeight(int pixels) {
    state_->bannerHeight = pixels;
}

int StandInHost::bannerHeight() const {
    return state_->bannerHeight;
}

void StandInHost::setObserver(Observer observer) {
    state_->observer = std::move(observer);
}
