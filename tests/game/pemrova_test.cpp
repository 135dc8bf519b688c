// The advertising bridge: the exact host methods each call reaches, the
// banner height read from the host's answer, and the stand-in host's log.
#include "ads/Pemrova.hpp"

#include "tests/game/support/game_harness.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::GameTest;

class PemrovaBridge : public GameTest {};

TEST_F(PemrovaBridge, EachCallReachesItsHostMethodWithItsSignature) {
    struct Case {
        std::function<void()> call;
        std::string_view cls;
        const char* method;
        const char* signature;
        std::vector<std::string> args;
    };
    const auto bridge = host::kAdBridgeClass;
    const auto activity = host::kActivityClass;
    // Host methods are matched by class, name and signature, so these strings, including the
    // spelling "fribase_event", must match what the bridge sends. In the signatures "()V" takes
    // and returns nothing, and "(Ljava/lang/String;)V" takes one string. The last two rows go to
    // the activity class, the others to the bridge class.
    const Case cases[] = {
        {[] { Pemrova::getBannerHeight(); }, bridge, "bannerHeight", "()Ljava/lang/String;", {}},
        {Pemrova::showBannerAdsTop, bridge, "bannerAdTop", "()V", {}},
        {Pemrova::hideBannerAds, bridge, "hideBanner", "()V", {}},
        {Pemrova::showRectangleBannerTopPortrait, bridge, "rectangleBannerTopPortrait", "()V", {}},
        {Pemrova::hideRectangleBanner, bridge, "rectangleBannerHide", "()V", {}},
        {Pemrova::showInterstitialAds, bridge, "interstitialAd", "()V", {}},
        {Pemrova::showMoreApps, bridge, "moreApps", "()V", {}},
        {Pemrova::ShowRewardedVideo, activity, "showRewardedVideo", "()V", {}},
        {[] { Pemrova::firebase_event("Surgery3"); },
         activity,
         "fribase_event",
         "(Ljava/lang/String;)V",
         {"Surgery3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A bridge that knows only this method under this exact signature.
        engine::HostBridge& bridgeOnly = engine::Director::instance().host();
        bridgeOnly.clear();
        std::vector<std::vector<std::string>> seen;
        bridgeOnly.registerMethod(std::string(c.cls), c.method, c.signature,
                                  [&](std::span<const std::string> args) {
                                      // The span only views the caller's strings, so they are
                                      // copied to be compared after the call.
                                      seen.emplace_back(args.begin(), args.end());
                                      return std::string("0");
                                  });
        c.call();
        // Exactly one call is required before seen[0] is read; a wrong name or signature would
        // leave the list empty.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.args);

        // The stand-in host answers it too, and logs it.
        bridgeOnly.clear();
        // Empties the log of the previous row, so that entry 0 is this row's call.
        host().clearCalls();
        host().install(bridgeOnly);
        c.call();
        ASSERT_EQ(host().calls().size(), 1u);
        EXPECT_EQ(host().calls()[0].cls, c.cls);
        EXPECT_EQ(host().calls()[0].method, c.method);
        EXPECT_EQ(host().calls()[0].args, c.args);
    }
}

TEST_F(PemrovaBridge, BannerHeightIsTheNumberAtTheStartOfTheAnswer) {
    struct Case {
        const char* answer;
        int height;
    };
    // Leading blanks and a plus sign are skipped and reading stops at the first non-digit, so
    // "150px" gives 150. Negative numbers, text without a leading number and values too big for an
    // int give 0; the largest int itself still passes.
    const Case cases[] = {
        {"90", 90},
        {"150px", 150},
        {"  42", 42},
        {"+7", 7},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"-50", 0},
        {"x90", 0},
        {"99999999999999999999", 0},
        {"2147483647", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        engine::HostBridge& bridge = engine::Director::instance().host();
        bridge.clear();
        bridge.registerMethod(std::string(host::kAdBridgeClass), "bannerHeight",
                              "()Ljava/lang/String;",
                              [&](std::span<const std::string>) { return std::string(c.answer); });
        EXPECT_EQ(Pemrova::getBannerHeight(), c.height);
    }
}

TEST_F(PemrovaBridge, WithoutAHostEveryCallDoesNothing) {
    engine::Director::instance().host().clear();
    EXPECT_EQ(Pemrova::getBannerHeight(), 0);
    Pemrova::showBannerAdsTop();
    Pemrova::firebase_event(nullptr);
    EXPECT_TRUE(host().calls().empty());
}

TEST_F(PemrovaBridge, StandInLogsGameTimeAndTellsItsObserver) {
    host().setBannerHeight(120);
    std::vector<std::string> observed;
    host().setObserver([&](const StandInHost::Call& call) { observed.push_back(call.method); });
    // The last tick is shortened to land on 2.5, so the logged time can be compared with that
    // value.
    advanceTo(2.5);
    EXPECT_EQ(Pemrova::getBannerHeight(), 120);
    Pemrova::firebase_event("LevelScreen");
    ASSERT_EQ(host().calls().size(), 2u);
    EXPECT_DOUBLE_EQ(host().calls()[0].t, 2.5);
    EXPECT_EQ(host().count("fribase_event"), 1);
    EXPECT_EQ(observed, (std::vector<std::string>{"bannerHeight", "fribase_event"}));
    EXPECT_EQ(StandInHost::current(), &host());
}

TEST_F(PemrovaBridge, MethodsOutliveTheirStandIn) {
    {
        StandInHost shortLived;
        shortLived.install(engine::Director::instance().host());
        EXPECT_EQ(StandInHost::current(), &shortLived);
    }
    // The fixture's own host is still alive, yet it does not become current again when the later
    // one is destroyed.
    EXPECT_EQ(StandInHost::current(), nullptr);
    Pemrova::showMoreApps();
    EXPECT_EQ(Pemrova::getBannerHeight(), 0);
}

}  // namespace
