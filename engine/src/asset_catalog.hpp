// Reading the asset catalog: JSON files that list every image, sound,
// particle, font and skeleton file the game names. A name written as a
// printf-style format ("LevelVoc%i.mp3") is listed once with the values it
// takes and comes out here as one entry per value, so the rest of the engine
// (and the placeholder art tool) only ever sees plain file names.
#pragma once

#include <engine/geometry.hpp>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine::catalog {

enum class Kind { Image, Sound, Particle, Font, Skeleton };

struct Entry {
    std::string name;  // the plain file name the game asks for
    Kind kind = Kind::Image;
    int value = 0;          // the number filled into the name's format; 0 when none
    Size size;              // images only
    std::string file;       // where the project keeps its own stand-in, relative to its folder
    std::string soundKind;  // sounds: what the placeholder should sound like
    std::string say;        // spoken lines: the words
    nlohmann::json look;    // images: shape, colours and label of the placeholder
};

// The sizes an image entry may claim; anything outside is a typo.
inline constexpr float kMaxImageSide = 8192;

// Every entry of one catalog document, in file order. Entries that make no
// sense are left out and described in `problems` (one line each).
std::vector<Entry> parse(const nlohmann::json& doc, std::vector<std::string>& problems);

// The catalog files to read for a path: the file itself, or every *.json in
// a folder in name order.
std::vector<std::filesystem::path> catalogFiles(const std::filesystem::path& fileOrFolder);

// "%i"/"%d" in text replaced by the number (the labels and words of an entry).
std::string fillNumber(std::string_view format, int value);

}  // namespace engine::catalog
