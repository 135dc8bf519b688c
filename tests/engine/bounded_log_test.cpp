// The call logs keep their latest entries over a long game, and every entry
// when a recorder asks for the whole log.
#include "tests/support/harness.hpp"

#include <engine/audio.hpp>
#include <engine/bounded_log.hpp>
#include <engine/director.hpp>
#include <engine/host_bridge.hpp>

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace engine;

// Both logs are flooded with numbered calls, and then their size and their oldest and newest
// entries are checked. The count has to be above 2 * kLogTail, or a bounded log could keep
// everything and still pass.
constexpr int kCalls = 20000;

TEST(BoundedLog, LogsKeepTheirLatestCallsUnlessAskedForAll) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "bounded");
        HostBridge host;
        host.keepWholeLog(whole);
        RecordingAudio audio;
        audio.keepWholeLog(whole);
        for (int i = 0; i < kCalls; ++i) {
            const std::string n = std::to_string(i);
            host.call("Host", "m" + n, "()V");
            // The short two-argument form is called through the base class.
            static_cast<AudioEngine&>(audio).playEffect("sound" + n + ".mp3", false);
        }
        // A bounded log may hold anything from kLogTail to 2 * kLogTail entries, so the size is
        // checked as a range. For a whole log both limits equal kCalls.
        const std::size_t most = whole ? kCalls : 2 * kLogTail;
        EXPECT_LE(host.log().size(), most);
        EXPECT_LE(audio.log().size(), most);
        EXPECT_GE(host.log().size(), whole ? kCalls : kLogTail);
        EXPECT_GE(audio.log().size(), whole ? kCalls : kLogTail);
        const std::string last = std::to_string(kCalls - 1);
        EXPECT_EQ(host.log().back().method, "m" + last);
        EXPECT_EQ(audio.log().back().file, "sound" + last + ".mp3");
        // Works both ways: m0 must still be in front of a whole log and must be gone from a
        // bounded one.
        EXPECT_EQ(host.log().front().method == "m0", whole);
    }
}

TEST(BoundedLog, AFreshEngineKeepsTheLatestCallsOnly) {
    Director::instance().host().keepWholeLog(true);
    // The reset has to undo the whole-log setting made just before it. The host is fetched again
    // for each call afterwards, not held across the reset.
    Director::instance().reset();
    for (int i = 0; i < kCalls; ++i) {
        Director::instance().host().call("Host", "m", "()V");
    }
    EXPECT_LE(Director::instance().host().log().size(), 2 * kLogTail);
}

}  // namespace
