// The command line of little-surgeon.
#pragma once

#include <engine/geometry.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct StartAt {
    int level = 1;
    int stage = 1;
    int variant = 1;
};

struct Options {
    // running
    bool headless = false;
    engine::Size screen{1080, 1920};  // headless device screen in pixels
    bool screenGiven = false;
    std::optional<std::uint64_t> seed;  // otherwise from the clock
    std::string assets;                 // a real art folder
    bool mute = false;
    std::string screenshot;  // windowed: write the next frame as PNG and quit
    bool help = false;
    bool version = false;
    std::string lang;  // the language asked for; otherwise from the locale
    // the desktop stand-in host
    bool showAds = false;
    int bannerHeight = 90;
    bool logHost = false;
    // automation
    std::optional<StartAt> start;
    std::string script;  // "-" for standard input
    std::optional<double> until;
    std::string dump;       // "-" for standard output
    std::string toolShots;  // windowed bot runs: each held tool photographed (ToolShots)
    std::optional<std::vector<int>> autoplay;  // empty list: every level that exists
    std::optional<double> monkey;
    bool levels = false;  // list the levels and quit
};

struct OptionsError {
    std::string message;
};

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args);
// `languages` are the lines that list the game's languages ("de  Deutsch").
std::string usageText(const std::vector<std::string>& languages = {});
