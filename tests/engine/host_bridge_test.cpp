// The host bridge: methods found by class, name and signature; a missing one
// answers nothing and does nothing, and every call is logged.
#include <engine/director.hpp>
#include <engine/host_bridge.hpp>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::HostBridge;

// Class, method and signature together form the key, so the two "show" entries live side by side,
// and registering "()I" again replaces the earlier "()I" callback. An empty string is a real
// answer here, distinct from the nullopt of a missing method.
TEST(HostBridgeTest, CallsTheMethodRegisteredUnderItsFullKey) {
    engine::Director::instance().reset();
    HostBridge host;
    std::vector<std::string> got;
    host.registerMethod("org/Ads", "show", "(Ljava/lang/String;)V",
                        [&](std::span<const std::string> args) {
                            // The span does not own its strings, so they are copied out for the
                            // check after the call.
                            got.assign(args.begin(), args.end());
                            return std::string();
                        });
    host.registerMethod("org/Ads", "show", "()I", [](auto) { return std::string("7"); });

    const std::string args[] = {"top"};
    EXPECT_EQ(host.call("org/Ads", "show", "(Ljava/lang/String;)V", args), "");
    EXPECT_EQ(got, (std::vector<std::string>{"top"}));
    EXPECT_EQ(host.call("org/Ads", "show", "()I"), "7");

    host.registerMethod("org/Ads", "show", "()I", [](auto) { return std::string("8"); });
    EXPECT_EQ(host.call("org/Ads", "show", "()I"), "8") << "registering again replaces";
}

TEST(HostBridgeTest, MissingMethodIsANoOpThatIsStillLogged) {
    engine::Director::instance().reset();
    HostBridge host;
    host.registerMethod("org/Ads", "show", "()V", [](auto) { return std::string(); });
    struct Miss {
        const char *cls, *method, *signature;
    };
    // Each entry differs from the registered method in exactly one part: the class, then the name,
    // then the signature.
    for (const Miss& m : {Miss{"org/Other", "show", "()V"}, Miss{"org/Ads", "hide", "()V"},
                          Miss{"org/Ads", "show", "()I"}}) {
        EXPECT_EQ(host.find(m.cls, m.method, m.signature), nullptr);
        EXPECT_EQ(host.call(m.cls, m.method, m.signature), std::nullopt);
    }
    host.call("org/Ads", "show", "()V");
    // Three missed calls and one that was found make four entries, in call order; the find()
    // lookups above add none.
    ASSERT_EQ(host.log().size(), 4u);
    EXPECT_FALSE(host.log()[0].found);
    EXPECT_EQ(host.log()[1].method, "hide");
    EXPECT_TRUE(host.log()[3].found);

    // The same call that was found a moment ago now misses, and becomes the fifth entry after the
    // four kept ones.
    host.clear();
    EXPECT_EQ(host.call("org/Ads", "show", "()V"), std::nullopt);
    EXPECT_EQ(host.log().size(), 5u) << "forgetting the methods keeps the log";
}

}  // namespace
