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

// A pentatonic scale that climbs on through the octaves, so a step further
// up is always a higher note (no wrapping back down).
std::string note(int step) {
    static const char* degree[] = {"C", "D", "E", "G", "A"};
    step = std::max(step, 0);
    return degree[step % 5] + std::to_string(5 + step / 5);
}

// Sixteen bars over C, Am, F and G, four notes a bar at two a second, the
// first note of each bar over its bass: 32 s that end where they begin.
std::string musicRecipe() {
    static const char* bars[16][5] = {
        {"C3", "E5", "G5", "E5", "C5"}, {"A2", "A4", "C5", "E5", "C5"},
        {"F2", "F5", "A5", "F5", "C5"}, {"G2", "D5", "G5", "B4", "D5"},
        {"C3", "E5", "G5", "C6", "G5"}, {"A2", "A5", "E5", "C5", "E5"},
        {"F2", "F5", "E5", "D5", "C5"}, {"G2", "D5", "B4", "G4", "B4"},
        {"F2", "A4", "C5", "F5", "A5"}, {"G2", "G5", "D5", "B4", "D5"},
        {"C3", "E5", "D5", "C5", "E5"}, {"A2", "A4", "C5", "E5", "A5"},
        {"F2", "A5", "G5", "F5", "C5"}, {"G2", "B4", "D5", "G5", "D5"},
        {"C3", "E5", "G5", "E5", "D5"}, {"C3", "C5", "E5", "G4", "C5"},
    };
    std::ostringstream s;
    for (const auto& bar : bars) {
        for (int i = 1; i <= 4; ++i) {
            s << (&bar == &bars[0] && i == 1 ? "" : " : ") << "synth 0.5 pluck " << bar[i];
            if (i == 1) {
                s << " pluck mix " << bar[0];
            }
            s << " fade 0 0.5 0.45 gain -8";
        }
    }
    return s.str();
}

// The heartbeat runs as long as the trace on the monitor (5 s): seven
// lub-dubs whose thumps sweep down from 200 Hz, so a phone speaker, which
// plays little under 100 Hz, still has something to play.
std::string heartbeatRecipe() {
    std::ostringstream s;
    for (int beat = 0; beat < 7; ++beat) {
        s << (beat ? " : " : "") << "synth 0.1 sine 200:80 fade 0 0.1 0.08 pad 0 0.08 gain -2 : "
          << "synth 0.09 sine 230:100 fade 0 0.09 0.07 pad 0 0.444 gain -2";
    }
    return s.str();
}

// The sox effect chain after "sox -n -r 22050 -c 1 -b 16 OUT"; empty for voices.
// Pieces joined by " : " are separate chains, so each carries its own gain.
// Sounds that loop (rub, laser) are whole periods of their tones and
// tremolos with no fades, so the loop has no seam to click on.
std::string soxRecipe(const std::string& kind, int v) {
    std::ostringstream s;
    if (kind == "click") {
        s << "synth 0.035 sine " << 680 + v * 25 << ":380 fade 0 0.035 0.03 gain -8";
    } else if (kind == "whoosh-in") {
        s << "synth 0.5 pinknoise bandpass 1200 0.8q fade h 0.4 0.5 0.08 gain -2";
    } else if (kind == "whoosh-out") {
        s << "synth 0.5 pinknoise bandpass 900 0.8q fade h 0.03 0.5 0.45 gain -2";
    } else if (kind == "zoom-in") {
        s << "synth 0.6 sine 300:1500 fade 0.05 0.6 0.15 gain -8";
    } else if (kind == "zoom-out") {
        s << "synth 0.6 sine 1500:300 fade 0.05 0.6 0.15 gain -8";
    } else if (kind == "tick") {
        s << "synth 0.04 sine 2600 fade 0 0.04 0.03 pad 0 0.46 gain -6 : "
             "synth 0.04 sine 1900 fade 0 0.04 0.03 pad 0 0.46 gain -6";
    } else if (kind == "heartbeat") {
        s << heartbeatRecipe();
    } else if (kind == "flatline") {
        // A soft monitor blip, not the long tone of a heart that stopped.
        s << "synth 0.16 sine 880 fade 0.01 0.16 0.13 gain -16";
    } else if (kind == "squeeze") {
        s << "synth 0.6 pinknoise lowpass 1800 tremolo 14 50 fade 0.05 0.6 0.2 gain -6";
    } else if (kind == "rub") {
        s << "synth 1 brownnoise highpass 250 tremolo 6 60 gain -3";
    } else if (kind == "write") {
        // The knife draws its cut for 2 s and more: the scratch lasts as long.
        s << "synth 2.5 whitenoise bandpass 3200 2q tremolo 9 90 fade 0.05 2.5 0.3 gain -6";
    } else if (kind == "stitch") {
        s << "synth 0.12 pluck 1100 fade 0 0.12 0.1 pad 0 0.06 gain -4 : synth 0.12 pluck 1400 "
             "fade 0 "
             "0.12 0.1 gain -4";
    } else if (kind == "laser") {
        s << "synth 1 sine 330 sine mix 495 tremolo 8 40 gain -14";
    } else if (kind == "zap") {
        s << "synth 0.25 sawtooth 200:1700 tremolo 40 70 fade 0 0.25 0.1 gain -14";
    } else if (kind == "jingle") {
        s << "synth 0.14 pluck C5 gain -6 : synth 0.14 pluck E5 gain -6 : synth 0.14 pluck G5 gain "
             "-6 : "
             "synth 0.6 pluck C6 fade 0 0.6 0.4 gain -6";
    } else if (kind == "chime") {
        // Every success chime rises: two notes up the scale, a third one higher
        // still for the later numbers. Soft, so the cheering voice on top of it
        // is heard.
        s << "synth 0.12 pluck " << note(v % 6) << " gain -12 : synth " << (v < 6 ? 0.6 : 0.12)
          << " pluck " << note(v % 6 + 2) << " gain -12";
        if (v >= 6) {
            s << " : synth 0.6 pluck " << note(v % 6 + 4) << " gain -12";
        }
        s << " fade 0 0.6 0.45";
    } else if (kind == "music") {
        s << musicRecipe();
    }
    return s.str();
}

std::string commandFor(const Sound& sound, const fs::path& out) {
    if (sound.kind == "voice") {
        const std::string words = sound.say.empty() ? "Yay!" : sound.say;
        // A bright, friendly voice, brought up to a peak of -1 dB so that it
        // stands above the chime that starts with it.
        return "espeak-ng -v en-us+f3 -s 145 -p 65 --stdout " + quoted(words) +
               " | sox -t wav - -r 22050 -c 1 -b 16 " + quoted(out.string()) + " norm -1";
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
