// How each kind of sound is made: the shell command that writes it, with sox
// for effects and espeak-ng for spoken lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace recipes {

// How a line is spoken. Each language gives its own espeak-ng voice
// ("fr+f3", "de+f3"...), speed and pitch in the catalog.
struct VoiceSettings {
    std::string voice = "en-us+f3";  // a bright, friendly voice
    int wordsPerMinute = 145;
    int pitch = 65;      // 0 to 99
    double peakDb = -1;  // above the chime that starts with it
};

// The programs that speak the words held in `wordsFile` into `out` (a
// 22050 Hz mono WAV), each as its own list of arguments: the words never
// pass through a shell or a command line. `spoken` holds espeak-ng's own
// output between the two.
std::vector<std::vector<std::string>> voiceSteps(const VoiceSettings& settings,
                                                 const std::filesystem::path& wordsFile,
                                                 const std::filesystem::path& spoken,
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
