// How each kind of sound is made: the shell command that writes it, with sox
// for effects and espeak-ng for spoken lines.
#pragma once

#include <filesystem>
#include <string>

namespace recipes {

// How a line is spoken. A language keeps the same settings with its own
// espeak-ng voice ("fr+f3", "de+f3"...).
struct VoiceSettings {
    std::string voice = "en-us+f3";  // a bright, friendly voice
    int wordsPerMinute = 145;
    int pitch = 65;      // 0 to 99
    double peakDb = -1;  // above the chime that starts with it
};

// The command that speaks `words` into `out` (a 22050 Hz mono WAV).
std::string voiceCommand(const std::string& words, const VoiceSettings& settings,
                         const std::filesystem::path& out);

// The command that makes a sound of `kind` into `out`; `variant` (0 to 11)
// tells numbered sounds of one kind apart. Empty for a kind it does not know.
std::string effectCommand(const std::string& kind, int variant, const std::filesystem::path& out);

// The command that gives the samples `sketch` holds (written by the score)
// their room and level. A looping sound gets the room its own end leaves,
// so it has no seam.
std::string finishCommand(const std::filesystem::path& sketch, long samples, bool loops,
                          double peakDb, const std::filesystem::path& out);

// `s` in single quotes for the shell.
std::string quoted(const std::string& s);

}  // namespace recipes
