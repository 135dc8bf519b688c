// Draws the placeholder sounds: every sound the asset catalog lists becomes a
// WAV made with sox (effects, and the room around the music and the fanfare,
// whose notes are written out here) or espeak-ng (spoken lines), named like
// the game's ".mp3" with ".wav" in its place. The spoken lines are English in
// OUT_DIR, and are spoken once more in every language the catalog lists,
// into LANGUAGES_DIR/CODE/. Sounds whose recipe has not changed since the
// last run are kept, so a rebuild costs nothing.
//
// usage: sound_gen CATALOG_DIR OUT_DIR [LANGUAGES_DIR]
#include "asset_catalog.hpp"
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
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Sound {
    std::string name;  // as the game names it
    std::string kind;
    nlohmann::json say;     // spoken words, for voices: per language, maybe one per number
    std::size_t index = 0;  // which of a numbered entry's lines
    int value = 0;          // the number in its name

    std::string wordsIn(const std::string& language) const {
        const std::string words =
            engine::catalog::fillNumber(engine::catalog::wordsIn(say, language, index), value);
        return words.empty() ? "Yay!" : words;
    }
};

using engine::catalog::Language;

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

// The command that makes an effect, the music or the fanfare into `out`. The
// music and the fanfare are written out note by note first (into `sketch`,
// beside `out`).
std::string commandFor(const Sound& sound, const fs::path& out, const fs::path& sketch,
                       const std::vector<float>& notes) {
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

recipes::VoiceSettings settingsOf(const Language& language) {
    recipes::VoiceSettings settings;
    if (!language.voice.empty()) {
        settings.voice = language.voice;
    }
    settings.wordsPerMinute = language.wordsPerMinute;
    settings.pitch = language.pitch;
    return settings;
}

// Runs one program with its arguments, no shell in between; true when it
// ran and succeeded.
bool runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Speaks `words` into `out` through temporaries beside it, so a run that
// breaks off never leaves half a voice under the game's name.
bool speak(const std::string& words, const recipes::VoiceSettings& settings, const fs::path& out) {
    fs::path wordsFile = out, spoken = out, tmp = out;
    wordsFile += ".words.txt";
    spoken += ".spoken.wav";
    tmp += ".tmp.wav";
    bool ok = static_cast<bool>(std::ofstream(wordsFile) << words << '\n');
    for (const auto& step : recipes::voiceSteps(settings, wordsFile, spoken, tmp)) {
        ok = ok && runProgram(step);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(tmp, out, ec);
        ok = !ec;
    }
    fs::remove(wordsFile, ec);
    fs::remove(spoken, ec);
    fs::remove(tmp, ec);
    return ok;
}

// What a voice's file is made from, for the manifest: a change to the words
// or the settings makes it again.
std::string voiceKey(const std::string& words, const recipes::VoiceSettings& v) {
    std::ostringstream s;
    s << "voice " << v.voice << " -s " << v.wordsPerMinute << " -p " << v.pitch << " norm "
      << v.peakDb << " say " << words;
    return s.str();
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
    const auto pct = name.find('%');
    if (pct == std::string::npos || pct + 1 >= name.size() || !entry.contains("range")) {
        return {{name, kind, say, 0, 0}};
    }
    std::vector<Sound> sounds;
    const int from = entry["range"].at(0), to = entry["range"].at(1);
    for (int i = from; i <= to; ++i) {
        sounds.push_back({name.substr(0, pct) + std::to_string(i) + name.substr(pct + 2), kind, say,
                          static_cast<std::size_t>(i - from), i});
    }
    return sounds;
}

struct Catalog {
    std::vector<Sound> sounds;
    std::vector<Language> languages;
};

Catalog readCatalog(const fs::path& dir) {
    Catalog catalog;
    std::set<std::string> seen;
    for (const auto& file : engine::catalog::catalogFiles(dir)) {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            std::cerr << "sound_gen: " << file << " is not JSON; skipped\n";
            continue;
        }
        std::vector<std::string> problems;
        for (auto& l : engine::catalog::parseLanguages(doc, problems)) {
            catalog.languages.push_back(std::move(l));
        }
        for (const auto& p : problems) {
            std::cerr << "sound_gen: " << file << ": " << p << "\n";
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
                catalog.sounds.push_back(std::move(sound));
            }
        }
    }
    return catalog;
}

fs::path outputFor(const fs::path& outDir, const std::string& name) {
    fs::path p = outDir / name;
    p.replace_extension(".wav");
    return p;
}

// Where the manifest of a folder of made sounds is kept, and what it said.
struct Folder {
    fs::path dir;
    std::map<std::string, std::string> before;             // file (relative to dir) -> what made it
    std::vector<std::pair<std::string, std::size_t>> now;  // file -> its job
};

void readManifest(Folder& folder) {
    std::ifstream in(folder.dir / kManifest);
    std::string file, command;
    while (std::getline(in, file, '\t') && std::getline(in, command)) {
        folder.before[file] = command;
    }
}

struct Job {
    fs::path out;
    std::string key;  // what made it, for the manifest
    // An effect: a shell command of our own (no catalog words in it) that
    // writes a temporary file first, and the notes to write before it.
    std::string run;
    fs::path sketch;
    std::vector<float> notes;
    // A voice: the words and how they are spoken.
    std::string words;
    recipes::VoiceSettings voice;
    bool isVoice = false;
};

bool perform(const Job& job) {
    if (job.isVoice) {
        return speak(job.words, job.voice, job.out);
    }
    return std::system(job.run.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: sound_gen CATALOG_DIR OUT_DIR [LANGUAGES_DIR]\n";
        return 2;
    }
    Folder placeholders{argv[2], {}, {}};
    Folder languages{argc == 4 ? fs::path(argv[3]) : fs::path(), {}, {}};
    const Catalog catalog = readCatalog(argv[1]);
    Language english{"en", "English", "", 145, 65};
    for (const auto& l : catalog.languages) {
        if (l.code == "en") {
            english = l;
        }
    }
    fs::create_directories(placeholders.dir);
    readManifest(placeholders);
    if (!languages.dir.empty()) {
        for (const auto& l : catalog.languages) {
            fs::create_directories(languages.dir / l.code);
        }
        readManifest(languages);
    }

    std::vector<Job> all;
    std::vector<std::size_t> todo;  // indexes into `all`
    // False when the notes to make it from cannot be written.
    auto add = [&](Folder& folder, const std::string& file, Job job) {
        const auto it = folder.before.find(file);
        if (!fs::exists(job.out) || it == folder.before.end() || it->second != job.key) {
            if (!job.notes.empty() && !score::writeWav(job.sketch, job.notes)) {
                std::cerr << "sound_gen: cannot write " << job.sketch << "\n";
                return false;
            }
            todo.push_back(all.size());
        }
        job.notes.clear();
        folder.now.push_back({file, all.size()});
        all.push_back(std::move(job));
        return true;
    };
    for (const auto& sound : catalog.sounds) {
        const fs::path out = outputFor(placeholders.dir, sound.name);
        const std::string file = out.filename().string();
        if (sound.kind == "voice") {
            const auto settings = settingsOf(english);
            Job job{out, "", "", {}, {}, sound.wordsIn("en"), settings, true};
            job.key = voiceKey(job.words, settings);
            add(placeholders, file, std::move(job));
        } else {
            fs::path tmp = out, sketch = out;
            tmp += ".tmp.wav";
            sketch += ".notes.wav";
            auto notes = notesFor(sound.kind);
            std::string key = commandFor(sound, out, sketch, notes);
            std::string run = commandFor(sound, tmp, sketch, notes) + " 2>/dev/null && mv " +
                              recipes::quoted(tmp.string()) + " " + recipes::quoted(out.string());
            if (!notes.empty()) {
                // A changed score is a changed recipe even when the command is not.
                key += " # notes " + score::fingerprint(notes);
                run += "; rm -f " + recipes::quoted(sketch.string());
            }
            if (!add(placeholders, file, Job{out, key, run, sketch, std::move(notes)})) {
                return 1;
            }
        }
        if (sound.kind != "voice" || languages.dir.empty()) {
            continue;
        }
        for (const auto& l : catalog.languages) {
            const auto settings = settingsOf(l);
            const fs::path lout = outputFor(languages.dir / l.code, sound.name);
            Job job{lout, "", "", {}, {}, sound.wordsIn(l.code), settings, true};
            job.key = voiceKey(job.words, settings);
            add(languages, l.code + "/" + lout.filename().string(), std::move(job));
        }
    }

    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    std::vector<char> failed(all.size(), 0);
    auto worker = [&] {
        for (std::size_t i; (i = next++) < todo.size();) {
            const Job& job = all[todo[i]];
            if (!perform(job)) {
                ++failures;
                failed[todo[i]] = 1;
                std::lock_guard lock(printing);
                std::cerr << "sound_gen: failed: " << job.out.string() << ": " << job.key << "\n";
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

    for (Folder* folder : {&placeholders, &languages}) {
        if (folder->dir.empty()) {
            continue;
        }
        std::ofstream manifest(folder->dir / kManifest);
        // A sound that failed keeps whatever file it had, which is not
        // what the new recipe makes: left out, it is tried again next time.
        for (const auto& [file, job] : folder->now) {
            if (!failed[job] && fs::exists(all[job].out)) {
                manifest << file << '\t' << all[job].key << '\n';
            }
        }
    }
    std::cout << "sound_gen: " << all.size() << " sounds, " << todo.size() << " made, " << failures
              << " failed\n";
    return failures ? 1 : 0;
}
