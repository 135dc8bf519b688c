// The advertising and analytics bridge: each call is one static call into
// the host app through the engine's host bridge. A method the host lacks is
// simply not called.
#pragma once

#include <string_view>

// The host classes the game calls into, in one place.
namespace host {
inline constexpr std::string_view kAdBridgeClass = "org/littlesurgeon/app/AdBridge";
inline constexpr std::string_view kActivityClass = "org/littlesurgeon/app/GameActivity";
}  // namespace host

class Pemrova {
public:
    // The top banner's height in screen pixels; 0 when there is no banner,
    // the answer is not a number, or the host lacks the method.
    static int getBannerHeight();
    static void showBannerAdsTop();
    static void hideBannerAds();
    static void showRectangleBannerTopPortrait();
    static void hideRectangleBanner();
    static void showInterstitialAds();
    static void showMoreApps();
    static void ShowRewardedVideo();
    static void firebase_event(const char* name);
};
