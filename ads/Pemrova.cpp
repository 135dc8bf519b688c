#include "ads/Pemrova.hpp"

#include <engine/director.hpp>

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kVoid = "()V";

std::optional<std::string> callHost(std::string_view cls, std::string_view method,
                                    std::string_view signature,
                                    std::span<const std::string> args = {}) {
    return engine::Director::instance().host().call(cls, method, signature, args);
}

void callBridge(std::string_view method) {
    callHost(host::kAdBridgeClass, method, kVoid);
}

// The host answers with a decimal string, read the way atoi reads it: leading
// blanks and a plus sign are allowed and anything after the digits is ignored. A banner cannot be
// negative or taller than an int: both read as no banner, so a bad answer never grows the layer it
// is meant to squeeze.
int leadingHeight(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (p != end && *p == '+') {
        ++p;
    }
    int value = 0;
    const auto [rest, error] = std::from_chars(p, end, value);
    (void)rest;
    if (error != std::errc{} || value < 0) {
        return 0;
    }
    return value;
}

}  // namespace

int Pemrova::getBannerHeight() {
    const auto answer = callHost(host::kAdBridgeClass, "bannerHeight", "()Ljava/lang/String;");
    return answer ? leadingHeight(*answer) : 0;
}

void Pemrova::showBannerAdsTop() {
    callBridge("bannerAdTop");
}
void Pemrova::hideBannerAds() {
    callBridge("hideBanner");
}
void Pemrova::showRectangleBannerTopPortrait() {
    callBridge("rectangleBannerTopPortrait");
}
void Pemrova::hideRectangleBanner() {
    callBridge("rectangleBannerHide");
}
void Pemrova::showInterstitialAds() {
    callBridge("interstitialAd");
}
void Pemrova::showMoreApps() {
    callBridge("moreApps");
}

void Pemrova::ShowRewardedVideo() {
    callHost(host::kActivityClass, "showRewardedVideo", kVoid);
}

void Pemrova::firebase_event(const char* name) {
    const std::string args[] = {name != nullptr ? std::string(name) : std::string()};
    callHost(host::kActivityClass, "fribase_event", "(Ljava/lang/String;)V", args);
}
