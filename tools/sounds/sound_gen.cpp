// Draws the placeholder sounds: every sound the asset catalog lists becomes a
// short WAV made with sox (effects) or espeak-ng (spoken lines), named like
// the game's ".mp3" with ".wav" in its place. Sounds whose recipe has not
// changed since the last run are kept, so a rebuild costs nothing.
//
// usage: sound_gen CATALOG_DIR OUT_DIR
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sound {
    std::string name;  // as the game names it
    std::string kind;
    std::string say;  // spoken words, for voices
};

constexpr const char* kManifest = "sounds.list";

// Guesses for catalog entries without a kind, by words in the name.
const std::vector<std::pair<std::string, std::string>> kKindByWord = {
    {"Music", "music"},    {"Voc", "voice"},         {"vac_snd", "voice"},   {"Zoom In", "zoom-in"},
    {"ZoomIn", "zoom-in"}, {"ZoomOut", "zoom-out"},  {"entry", "whoosh-in"}, {"exit", "whoosh-out"},
    {"Clock", "tick"},     {"Heart", "heartbeat"},   {"Flat", "flatline"},   {"Laser", "laser"},
    {"Germ", "zap"},       {"Complete", "jingle"},   {"Stich", "stitch"},    {"Rub", "rub"},
    {"Writ", "write"},     {"Injection", "squeeze"},
};

std::string guessKind(const std::string& name) {
    for (const auto& [word, kind] : kKindByWord) {
        if (name.find(word) != std::string::npos) {
            return kind;
        }
    }
    return "click";
}

// A small number from the name, so that sounds of one kind differ a little
// (numbered ones by their number, so their notes climb).
int variantOf(const std::string& name) {
    int digits = 0;
    bool any = false;
    std::uint32_t hash = 2166136261u;
    for (char c : name.substr(0, name.rfind('.'))) {  // the "3" of ".mp3" is no number
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            any = true;
        }
    }
    return any ? digits % 12 : static_cast<int>(hash % 12);
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A pentatonic scale walked by the variant, for chimes and the tune.
std::string note(int step) {
    static const char* scale[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6"};
    return scale[((step % 10) + 10) % 10];
}

// The sox effect chain after "sox -n -r 22050 -c 1 -b 16 OUT"; empty for voices.
std::string soxRecipe(const std::string& kind, int v) {
    std::ostringstream s;
    if (kind == "click") {
        s << "synth 0.05 sine " << 1400 + v * 40 << " fade 0 0.05 0.04 gain -4";
    } else if (kind == "whoosh-in") {
        s << "synth 0.5 pinknoise bandpass 1200 0.8q fade h 0.4 0.5 0.08 gain -2";
    } else if (kind == "whoosh-out") {
        s << "synth 0.5 pinknoise bandpass 900 0.8q fade h 0.03 0.5 0.45 gain -2";
    } else if (kind == "zoom-in") {
        s << "synth 0.6 sine 300:1500 fade 0.05 0.6 0.15 gain -8";
    } else if (kind == "zoom-out") {
        s << "synth 0.6 sine 1500:300 fade 0.05 0.6 0.15 gain -8";
    } else if (kind == "tick") {
        s << "synth 0.04 sine 2600 fade 0 0.04 0.03 pad 0 0.46 : "
             "synth 0.04 sine 1900 fade 0 0.04 0.03 pad 0 0.46 gain -6";
    } else if (kind == "heartbeat") {
        s << "synth 0.12 sine 70 fade 0.01 0.12 0.09 pad 0 0.08 : "
             "synth 0.12 sine 60 fade 0.01 0.12 0.09 pad 0 0.5 gain -1";
    } else if (kind == "flatline") {
        s << "synth 1.6 sine 1000 fade 0.02 1.6 0.1 gain -12";
    } else if (kind == "squeeze") {
        s << "synth 0.6 pinknoise lowpass 1800 tremolo 14 50 fade 0.05 0.6 0.2 gain -6";
    } else if (kind == "rub") {
        s << "synth 0.8 brownnoise highpass 250 tremolo 6 80 fade 0.05 0.8 0.1 gain -2";
    } else if (kind == "write") {
        s << "synth 0.8 whitenoise bandpass 3200 2q tremolo 9 90 fade 0.02 0.8 0.1 gain -8";
    } else if (kind == "stitch") {
        s << "synth 0.12 pluck 1100 fade 0 0.12 0.1 pad 0 0.06 : synth 0.12 pluck 1400 fade 0 "
             "0.12 0.1 gain -4";
    } else if (kind == "laser") {
        s << "synth 0.45 square 1800:350 fade 0 0.45 0.1 gain -16";
    } else if (kind == "zap") {
        s << "synth 0.25 sawtooth 200:1700 tremolo 40 70 fade 0 0.25 0.1 gain -14";
    } else if (kind == "jingle") {
        s << "synth 0.14 pluck C5 : synth 0.14 pluck E5 : synth 0.14 pluck G5 : "
             "synth 0.6 pluck C6 fade 0 0.6 0.4 gain -2";
    } else if (kind == "chime") {
        s << "synth 0.12 pluck " << note(v) << " : synth 0.6 pluck " << note(v + 2)
          << " fade 0 0.6 0.45 gain -3";
    } else if (kind == "music") {
        // Eight soft bars that end where they began, so the loop has no seam.
        const int tune[] = {0, 2, 4, 2, 3, 1, 2, 0, 0, 2, 4, 5, 4, 2, 1, 0};
        for (std::size_t i = 0; i < std::size(tune); ++i) {
            s << (i ? " : " : "") << "synth 0.4 pluck " << note(tune[i]) << " fade 0 0.4 0.3";
        }
        s << " gain -10";
    }
    return s.str();
}

std::string commandFor(const Sound& sound, const fs::path& out) {
    if (sound.kind == "voice") {
        const std::string words = sound.say.empty() ? "Yay!" : sound.say;
        // A bright, friendly voice; espeak-ng writes 22050 Hz mono WAV.
        return "espeak-ng -v en-us+f3 -s 145 -p 65 -w " + quoted(out.string()) + " " +
               quoted(words);
    }
    std::string recipe = soxRecipe(sound.kind, variantOf(sound.name));
    if (recipe.empty()) {
        std::cerr << "sound_gen: unknown kind '" << sound.kind << "' for " << sound.name
                  << "; making a click\n";
        recipe = soxRecipe("click", 0);
    }
    return "sox -n -r 22050 -c 1 -b 16 " + quoted(out.string()) + " " + recipe;
}

// Catalog names may be formats with a range ("vac_snd_%d.mp3", "range": [1, 16]);
// "say" is then one line for each number, or one line for all.
std::vector<Sound> expand(const nlohmann::json& entry, const std::string& kind) {
    const std::string name = entry.value("name", "");
    const nlohmann::json say = entry.value("say", nlohmann::json());
    auto words = [&](std::size_t i) -> std::string {
        if (say.is_array()) {
            return i < say.size() && say[i].is_string() ? say[i].get<std::string>() : "";
        }
        return say.is_string() ? say.get<std::string>() : "";
    };
    const auto pct = name.find('%');
    if (pct == std::string::npos || pct + 1 >= name.size() || !entry.contains("range")) {
        return {{name, kind, words(0)}};
    }
    std::vector<Sound> sounds;
    const int from = entry["range"].at(0), to = entry["range"].at(1);
    for (int i = from; i <= to; ++i) {
        sounds.push_back({name.substr(0, pct) + std::to_string(i) + name.substr(pct + 2), kind,
                          words(static_cast<std::size_t>(i - from))});
    }
    return sounds;
}

std::vector<Sound> readCatalog(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Sound> sounds;
    std::set<std::string> seen;
    for (const auto& file : files) {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            std::cerr << "sound_gen: " << file << " is not JSON; skipped\n";
            continue;
        }
        if (!doc.is_object() || !doc.contains("sounds")) {
            continue;
        }
        for (const auto& entry : doc["sounds"]) {
            const std::string kind = entry.value("kind", guessKind(entry.value("name", "")));
            for (auto& sound : expand(entry, kind)) {
                if (sound.name.empty() || sound.name.find('%') != std::string::npos ||
                    !seen.insert(sound.name).second) {
                    continue;
                }
                sounds.push_back(std::move(sound));
            }
        }
    }
    return sounds;
}

fs::path outputFor(const fs::path& outDir, const std::string& name) {
    fs::path p = outDir / name;
    p.replace_extension(".wav");
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sound_gen CATALOG_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path outDir = argv[2];
    fs::create_directories(outDir);
    const auto sounds = readCatalog(argv[1]);

    std::map<std::string, std::string> before;  // output file -> command that made it
    {
        std::ifstream in(outDir / kManifest);
        std::string file, command;
        while (std::getline(in, file, '\t') && std::getline(in, command)) {
            before[file] = command;
        }
    }

    struct Job {
        fs::path out;
        std::string command;  // with the final name, for the manifest
        std::string run;      // writes a temporary file first
    };
    std::vector<Job> all, todo;
    for (const auto& sound : sounds) {
        const fs::path out = outputFor(outDir, sound.name);
        fs::path tmp = out;
        tmp += ".tmp.wav";
        Job job{out, commandFor(sound, out),
                commandFor(sound, tmp) + " 2>/dev/null && mv " + quoted(tmp.string()) + " " +
                    quoted(out.string())};
        const auto it = before.find(out.filename().string());
        if (!fs::exists(out) || it == before.end() || it->second != job.command) {
            todo.push_back(job);
        }
        all.push_back(std::move(job));
    }

    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < todo.size();) {
            if (std::system(todo[i].run.c_str()) != 0) {
                ++failures;
                std::lock_guard lock(printing);
                std::cerr << "sound_gen: failed: " << todo[i].command << "\n";
            }
        }
    };
    std::vector<std::thread> pool;
    const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < n; ++i) {
        pool.emplace_back(worker);
    }
    for (auto& t : pool) {
        t.join();
    }

    std::ofstream manifest(outDir / kManifest);
    for (const auto& job : all) {
        if (fs::exists(job.out)) {
            manifest << job.out.filename().string() << '\t' << job.command << '\n';
        }
    }
    std::cout << "sound_gen: " << all.size() << " sounds, " << todo.size() << " made, " << failures
              << " failed\n";
    return failures ? 1 : 0;
}
