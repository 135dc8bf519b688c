// Reading the command line of little-surgeon. Every flag takes its value as
// the next argument or after '=' ("--seed 7", "--seed=7").
#include "app/Options.hpp"

#include <engine/language.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace {

using Result = std::variant<Options, OptionsError>;

// Turns the argument list into either a filled Options or the message for the first problem met.
// parseOptions walks the arguments once, splits off a value after '=', finds the flag in the table
// from flags() and lets that entry check the value and store it. The entries lean on the small
// parsers here, which answer false for text that does not fit, and one false ends the parse. Rules
// that span several flags are checked after the walk. usageText builds the help text and has to be
// kept in step with the table by hand.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "12abc" fails although out then already holds 12. Callers
    // must not rely on out after a false. from_chars skips no blanks and takes no plus sign, and
    // "-1" fails for an unsigned type.
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseSeconds(const std::string& text, double& out) {
    // from_chars reads "inf" and "nan" as valid doubles, so finiteness needs its own test. Zero
    // passes here; a flag that needs more than zero adds that check itself.
    return parseNumber(text, out) && std::isfinite(out) && out >= 0;
}

bool parseScreen(const std::string& text, engine::Size& out) {
    const auto x = text.find_first_of("xX");
    int w = 0, h = 0;
    // The test for a missing x must come first, since x + 1 would wrap to 0 for npos. "1080x1920"
    // splits at index 4 into 1080 and 1920; in "10x20x30" the second part is "20x30", which is no
    // number.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) ||
        !parseNumber(text.substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return false;
    }
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// "L", "L:S" or "L:S:V".
bool parseStart(const std::string& text, StartAt& out) {
    // Fields missing at the end keep the caller's defaults: "2:4" sets level 2 and stage 4 and
    // leaves the variant at 1. An empty field, as in "2:", is refused.
    int* fields[] = {&out.level, &out.stage, &out.variant};
    std::size_t begin = 0;
    for (int i = 0; i < 3; ++i) {
        const auto colon = text.find(':', begin);
        const auto piece = text.substr(begin, colon == std::string::npos ? colon : colon - begin);
        if (!parseNumber(piece, *fields[i]) || *fields[i] < 1) {
            return false;
        }
        if (colon == std::string::npos) {
            return true;
        }
        begin = colon + 1;
    }
    return false;  // a fourth field
}

// Appends as it reads, so a refused list can leave its first levels in out: "1,x" fails with 1
// already stored. "1,,2" is refused for its empty piece, and an empty text for giving no level.
bool parseLevelList(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        int level = 0;
        if (!parseNumber(piece, level) || level < 1) {
            return false;
        }
        out.push_back(level);
    }
    return !out.empty();
}

// One row of the table. takesValue decides whether parseOptions consumes a value at all; without
// it, apply gets an empty string.
struct Flag {
    bool takesValue;
    // Returns false when the value does not fit.
    std::function<bool(Options&, const std::string&)> apply;
};

const std::map<std::string, Flag, std::less<>>& flags() {
    // In the rows, an assignment such as o.mute = true doubles as the success result. The file and
    // folder rows store first and then refuse an empty value, as in "--dump=".
    static const std::map<std::string, Flag, std::less<>> table = {
        {"--headless", {false, [](Options& o, auto&) { return o.headless = true; }}},
        {"--screen",
         {true, [](Options& o, auto& v) { return o.screenGiven = parseScreen(v, o.screen); }}},
        {"--seed",
         {true,
          [](Options& o, auto& v) {
              // Parsed into a local so that the optional stays empty unless the number is good;
              // the comma expression stores it and yields true.
              std::uint64_t seed = 0;
              return parseNumber(v, seed) && (o.seed = seed, true);
          }}},
        {"--assets", {true, [](Options& o, auto& v) { return !(o.assets = v).empty(); }}},
        {"--mute", {false, [](Options& o, auto&) { return o.mute = true; }}},
        {"--lang",
         {true,
          [](Options& o, auto& v) { return engine::looksLikeLanguage(v) && (o.lang = v, true); }}},
        {"--screenshot", {true, [](Options& o, auto& v) { return !(o.screenshot = v).empty(); }}},
        {"--help", {false, [](Options& o, auto&) { return o.help = true; }}},
        {"-h", {false, [](Options& o, auto&) { return o.help = true; }}},
        {"--version", {false, [](Options& o, auto&) { return o.version = true; }}},
        {"--show-ads", {false, [](Options& o, auto&) { return o.showAds = true; }}},
        {"--banner-height",
         {true,
          [](Options& o, auto& v) {
              return parseNumber(v, o.bannerHeight) && o.bannerHeight >= 0 &&
                     o.bannerHeight <= 4096;
          }}},
        {"--log-host", {false, [](Options& o, auto&) { return o.logHost = true; }}},
        {"--levels", {false, [](Options& o, auto&) { return o.levels = true; }}},
        {"--start",
         {true,
          [](Options& o, auto& v) {
              StartAt at;
              return parseStart(v, at) && (o.start = at, true);
          }}},
        {"--script", {true, [](Options& o, auto& v) { return !(o.script = v).empty(); }}},
        {"--until",
         {true,
          [](Options& o, auto& v) {
              double s = 0;
              return parseSeconds(v, s) && (o.until = s, true);
          }}},
        {"--dump", {true, [](Options& o, auto& v) { return !(o.dump = v).empty(); }}},
        {"--tool-shots", {true, [](Options& o, auto& v) { return !(o.toolShots = v).empty(); }}},
        {"--monkey",
         {true,
          [](Options& o, auto& v) {
              double s = 0;
              return parseSeconds(v, s) && s > 0 && (o.monkey = s, true);
          }}},
    };
    return table;
}

// --autoplay takes an optional list, so it is read apart from the table.
bool takeAutoplay(Options& o, const std::vector<std::string>& args, std::size_t& i,
                  const std::string* inlineValue) {
    std::vector<int> levels;
    if (inlineValue) {
        if (!parseLevelList(*inlineValue, levels)) {
            return false;
        }
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("-") &&
               parseLevelList(args[i + 1], levels)) {
        ++i;
    } else {
        // Drops levels left by a half-read list. The next argument is not consumed here, so
        // parseOptions reads it as an option of its own.
        levels.clear();
    }
    // Setting the optional, even to an empty list, is what records that the flag was given; an
    // empty list stands for every level.
    o.autoplay = std::move(levels);
    return true;
}

}  // namespace

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and only at the first '=', so "--assets=a=b" gives
        // the value "a=b". The value is copied out before resize cuts it off the name.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--autoplay") {
            if (!takeAutoplay(o, args, i, inlineValue ? &*inlineValue : nullptr)) {
                return OptionsError{"--autoplay takes a list of levels such as 1,2,3"};
            }
            continue;
        }
        const auto flag = flags().find(name);
        if (flag == flags().end()) {
            return OptionsError{"unknown option '" + args[i] + "' (see --help)"};
        }
        std::string value;
        if (flag->second.takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Advancing i keeps the loop from reading the value as an option. The argument is
                // taken even when it starts with a dash, which lets "-" stand for standard input
                // or output.
                value = args[++i];
            } else {
                return OptionsError{name + " needs a value (see --help)"};
            }
        } else if (inlineValue) {
            return OptionsError{name + " takes no value"};
        }
        if (!flag->second.apply(o, value)) {
            return OptionsError{"bad value '" + value + "' for " + name + " (see --help)"};
        }
    }
    // Checked after the loop so that the order of the flags does not matter.
    if (o.headless && !o.screenshot.empty()) {
        return OptionsError{"--screenshot needs a window; leave out --headless"};
    }
    if (o.headless && !o.toolShots.empty()) {
        return OptionsError{"--tool-shots needs a window; leave out --headless"};
    }
    // This tests whether --autoplay was given, not whether its list has entries, so a bare
    // --autoplay is enough.
    if (!o.toolShots.empty() && !o.autoplay) {
        return OptionsError{"--tool-shots photographs the bot's tools; give --autoplay too"};
    }
    return o;
}

std::string usageText(const std::vector<std::string>& languages) {
    std::string list;
    for (const auto& line : languages) {
        list += "  " + line + "\n";
    }
    // The raw string is printed exactly as laid out, line breaks and indents included. The
    // headless screen size and the banner height quoted in it repeat the defaults in Options, so
    // change both together.
    return R"(Usage: little-surgeon [options]

Runs Little Surgeon in a window (540 x 960, resizable), or headless.

Running:
  --headless            no window and no sound; game time runs as fast as it can
  --screen WxH          device screen in pixels: headless (default 1080x1920), or the
                        window's first size (default 540x960)
  --assets DIR          a folder of real art and sounds; it wins over the placeholders
  --mute                no sound
  --lang CODE           the language the game speaks and writes (see below); otherwise
                        the locale's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else English
  --seed N              seed of the game's random numbers (default: from the clock)
  --screenshot FILE     write a frame of the window as PNG and quit: the first frame,
                        or the one at game time --until; game time then runs as fast
                        as it can, so the picture is the same on every run
  --help, -h            this text
  --version             the version

Adverts (a stand-in for the phone's advert layer):
  --show-ads            show where banners and full-screen adverts would appear
  --banner-height PX    height of the banner strips (default 90)
  --log-host            print every call the game makes into the host app

Automation:
  --start L[:S[:V]]     open level L at stage S with patient variant V
  --script FILE         play an input script ("-" for standard input)
  --until SECONDS       stop at this game time
  --dump FILE           write the game's state as JSON at the end ("-" for standard output)
  --autoplay [1,2,...]  let the bot play these levels (all levels when no list is given)
  --monkey SECONDS      random input for that long
  --tool-shots DIR      with --autoplay in a window: at each tool the bot picks up, the
                        frame, the next with the tool hidden, and where its tip probe is
  --levels              print each level that exists with its stages and patients, and quit
)" + (list.empty() ? std::string() : "\nLanguages:\n" + list);
}
