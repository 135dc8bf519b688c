// Draws the placeholder sounds: every sound the asset catalog lists becomes a
// WAV made with sox (effects, and the room around the music and the fanfare,
// whose notes are written out here) or espeak-ng (spoken lines), named like
// the game's ".mp3" with ".wav" in its place. Sounds whose recipe has not
// changed since the last run are kept, so a rebuild costs nothing.
//
// usage: sound_gen CATALOG_DIR OUT_DIR
#include "recipes.hpp"
#include "score.hpp"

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
    {"Music", "music"},    {"Voc", "voice"},        {"vac_snd", "voice"},    {"Zoom In", "zoom-in"},
    {"ZoomIn", "zoom-in"}, {"ZoomOut", "zoom-out"}, {"entry", "whoosh-in"},  {"exit", "whoosh-out"},
    {"Clock", "tick"},     {"Heart", "heartbeat"},  {"Flat", "flatline"},    {"Laser", "laser"},
    {"Germ", "slurp"},     {"Plucker", "pop"},      {"Complete", "jingle"},  {"Stich", "stitch"},
    {"Rub", "rub"},        {"Writ", "write"},       {"Injection", "inject"},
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

// The command that makes `sound` into `out`. The music and the fanfare are
// written out note by note first (into `sketch`, beside `out`).
std::string commandFor(const Sound& sound, const fs::path& out, const fs::path& sketch,
                       const std::vector<float>& notes) {
    if (sound.kind == "voice") {
        return recipes::voiceCommand(sound.say.empty() ? "Yay!" : sound.say, {}, out);
    }
    if (sound.kind == "music" || sound.kind == "jingle") {
        // A peak of -6 dB keeps the fanfare under the cheer that plays with
        // it, and the music (played at 0.3) well under every voice.
        return recipes::finishCommand(sketch, static_cast<long>(notes.size()),
                                      sound.kind == "music", -6, out);
    }
    std::string command = recipes::effectCommand(sound.kind, variantOf(sound.name), out);
    if (command.empty()) {
        std::cerr << "sound_gen: unknown kind '" << sound.kind << "' for " << sound.name
                  << "; making a click\n";
        command = recipes::effectCommand("click", 0, out);
    }
    return command;
}

std::vector<float> notesFor(const std::string& kind) {
    if (kind == "music") {
        return score::backgroundMusic();
    }
    if (kind == "jingle") {
        return score::fanfare();
    }
    return {};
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
        fs::path sketch;      // the notes to write before running, if any
        std::vector<float> notes;
    };
    std::vector<Job> all, todo;
    for (const auto& sound : sounds) {
        const fs::path out = outputFor(outDir, sound.name);
        fs::path tmp = out, sketch = out;
        tmp += ".tmp.wav";
        sketch += ".notes.wav";
        auto notes = notesFor(sound.kind);
        std::string command = commandFor(sound, out, sketch, notes);
        std::string run = commandFor(sound, tmp, sketch, notes) + " 2>/dev/null && mv " +
                          recipes::quoted(tmp.string()) + " " + recipes::quoted(out.string());
        if (!notes.empty()) {
            // A changed score is a changed recipe even when the command is not.
            command += " # notes " + score::fingerprint(notes);
            run += "; rm -f " + recipes::quoted(sketch.string());
        }
        Job job{out, command, run, sketch, std::move(notes)};
        const auto it = before.find(out.filename().string());
        if (!fs::exists(out) || it == before.end() || it->second != job.command) {
            if (!job.notes.empty() && !score::writeWav(job.sketch, job.notes)) {
                std::cerr << "sound_gen: cannot write " << job.sketch << "\n";
                return 1;
            }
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
