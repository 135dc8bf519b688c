// The command line: every flag lands in its field, in both spellings, and a
// mistake is refused with a message instead of being half read.
#include "app/Options.hpp"

#include <gtest/gtest.h>

namespace {

// Unwraps a successful parse for the tests below. A refusal is recorded as a failure with its
// message, and default options come back so that the calling test still runs to its end.
Options parse(std::vector<std::string> args) {
    auto result = parseOptions(args);
    if (auto* error = std::get_if<OptionsError>(&result)) {
        ADD_FAILURE() << "refused: " << error->message;
        return {};
    }
    // The variant holds no error here, so this get cannot throw.
    return std::get<Options>(result);
}

TEST(Options, EveryFlagSetsItsField) {
    // Mostly the two-word spelling, with --seed=42 for the joined one. The lone "-" after --script
    // has to be taken as its value, not as another flag.
    const Options o = parse({"--headless", "--screen", "768x1024",   "--seed=42",       "--assets",
                             "/art",       "--mute",   "--show-ads", "--banner-height", "120",
                             "--log-host", "--start",  "3:2:1",      "--script",        "-",
                             "--until",    "12.5",     "--dump",     "out.json",        "--monkey",
                             "30",         "--levels", "--lang",     "pt_BR.UTF-8"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.screenGiven);
    EXPECT_EQ(o.screen, engine::Size(768, 1024));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.assets, "/art");
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.showAds);
    EXPECT_EQ(o.bannerHeight, 120);
    EXPECT_TRUE(o.logHost);
    // An assertion that stops the test, because the next lines dereference the optional.
    ASSERT_TRUE(o.start.has_value());
    EXPECT_EQ(o.start->level, 3);
    EXPECT_EQ(o.start->stage, 2);
    EXPECT_EQ(o.start->variant, 1);
    EXPECT_EQ(o.script, "-");
    // 12.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(o.until, 12.5);
    EXPECT_EQ(o.dump, "out.json");
    EXPECT_EQ(o.monkey, 30.0);
    EXPECT_TRUE(o.levels);
    EXPECT_EQ(o.lang, "pt_BR.UTF-8");
    // --autoplay is not among the arguments, so the optional itself stays empty; a bare --autoplay
    // would give an empty list inside it.
    EXPECT_FALSE(o.autoplay.has_value());
}

TEST(Options, DefaultsWithoutFlags) {
    const Options o = parse({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.showAds);
    EXPECT_EQ(o.bannerHeight, 90);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_TRUE(o.screenshot.empty());
}

// A lone "4" reads as 4:1:1.
TEST(Options, StartFillsMissingStageAndVariantWithOne) {
    const Options o = parse({"--start", "4"});
    ASSERT_TRUE(o.start.has_value());
    EXPECT_EQ(o.start->level, 4);
    EXPECT_EQ(o.start->stage, 1);
    EXPECT_EQ(o.start->variant, 1);
}

TEST(Options, AutoplayTakesAnOptionalListOfLevels) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> levels;
        bool headless;
    };
    // The list is optional, so a following flag must not be swallowed as its value: "--autoplay
    // --headless" gives an empty list and still turns headless on.
    const Case cases[] = {
        {{"--autoplay"}, {}, false},
        {{"--autoplay", "--headless"}, {}, true},
        {{"--autoplay", "2,5"}, {2, 5}, false},
        {{"--autoplay=1", "--headless"}, {1}, true},
    };
    for (const auto& c : cases) {
        const Options o = parse(c.args);
        ASSERT_TRUE(o.autoplay.has_value()) << c.args[0];
        EXPECT_EQ(*o.autoplay, c.levels) << c.args.size();
        EXPECT_EQ(o.headless, c.headless);
    }
}

TEST(Options, MistakesAreRefusedWithAMessage) {
    // Each row is one whole command line. "1:" is refused although "1" alone is fine, since a
    // colon promises a stage. NaN compares false with everything, so a plain "below zero" check
    // would not catch it. One bad item, as in "1,x", refuses the whole list.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-flag"},
        {"--seed"},
        {"--seed", "-3"},
        {"--seed", "12abc"},
        {"--screen", "768"},
        {"--screen", "0x100"},
        {"--banner-height", "-1"},
        {"--start", "0"},
        {"--start", "1:2:3:4"},
        {"--start", "1:"},
        {"--until", "-1"},
        {"--until", "nan"},
        {"--monkey", "0"},
        {"--autoplay=1,x"},
        {"--mute=yes"},
        {"--lang", ""},
        {"--lang", "de;rm -rf /"},
        {"--lang", "-de"},
        {"--headless", "--screenshot", "shot.png"},
        {"--headless", "--autoplay", "--tool-shots", "shots"},
        {"--tool-shots", "shots"},
    };
    for (const auto& args : cases) {
        const auto result = parseOptions(args);
        const auto* error = std::get_if<OptionsError>(&result);
        // Stops at the first row accepted, as there is no message to read then; one-word rows have
        // no args[1] to print.
        ASSERT_NE(error, nullptr) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error->message.empty());
    }
}

TEST(Options, UsageNamesEveryFlag) {
    const std::string usage = usageText();
    // This list is kept by hand: a new flag is checked only once it is added here.
    for (const char* flag :
         {"--headless",   "--screen", "--assets",  "--mute",     "--seed",
          "--screenshot", "--help",   "--version", "--show-ads", "--banner-height",
          "--log-host",   "--start",  "--script",  "--until",    "--dump",
          "--autoplay",   "--monkey", "--levels",  "--lang",     "--tool-shots"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
