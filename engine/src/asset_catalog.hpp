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
    std::string say;        // spoken lines: the words in English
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

// A language the catalog lists ("languages": [...] in any of its files):
// its code, its own name, and how espeak-ng speaks its lines.
struct Language {
    std::string code, name, voice;
    int wordsPerMinute = 145;
    int pitch = 65;
};
std::vector<Language> parseLanguages(const nlohmann::json& doc, std::vector<std::string>& problems);

// Words an entry gives (its "say", a label, a text shape): a plain string or
// list is the same in every language; an object gives them per language code
// ({"en": ..., "de": ...}). `index` picks from a list, one line for each
// number of a numbered entry. English stands in for a language the words
// lack; "" when there are none.
std::string wordsIn(const nlohmann::json& words, const std::string& language, std::size_t index);
// True when the words differ by language.
inline bool perLanguage(const nlohmann::json& words) {
    return words.is_object();
}

// "%i"/"%d" in text replaced by the number (the labels and words of an entry).
std::string fillNumber(std::string_view format, int value);

}  // namespace engine::catalog
