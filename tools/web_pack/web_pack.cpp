// Packs the game's files for the browser: one pack with what the loading and
// title screens need (every catalog file that is not a level's, and the
// catalogs themselves), then one pack per level catalog (surgeryN.json), so a
// new level gets its pack from its catalog alone. Fonts, which only the
// levels' read-outs draw with and which weigh more than the rest of the first
// pack, have a pack of their own that comes along with every level's. Sounds
// go in as MP3 and pictures recompressed (see below); music stays outside
// the packs as a file of its own, since the page streams it through a media
// element. Each language's voices and worded pictures (LANGUAGES/CODE/, the
// build's generated/languages) are a pack of their own, "lang-CODE", which
// the page fetches for the child's language only; the start pack then leaves
// out the English placeholders of those files. Writes OUT/<pack>.pack,
// OUT/music/* and OUT/packs.json, the index the page and the web platform
// read; its "languages" lists each language's code and pack in the catalog's
// order, with the words of the page's own covers in that language ("words",
// from the catalog's "page").
//
// A pack is "LSPK", a little-endian 32-bit length, that many bytes of JSON
// ([{"path": ..., "size": ...}, ...], paths relative to the data folder),
// then the files' bytes one after another.
//
// usage: web_pack --catalog DIR --project DIR --placeholders DIR [--art DIR] --out DIR
//                 --work DIR --icons DIR [--languages DIR]
#include "asset_catalog.hpp"
#include "icons.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using engine::catalog::Entry;
using engine::catalog::Kind;

namespace {

struct Folders {
    fs::path catalog, project, placeholders, art, out, work, icons, languages;
};

struct File {
    std::string path;  // in the data folder: art/..., placeholders/..., project/..., catalog/...
    fs::path source;
};

struct Pack {
    std::string name;
    std::vector<File> files;
};

constexpr const char* kFirstPack = "start";
constexpr const char* kFontPack = "fonts";

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Where the game would find a name, in the order the engine looks.
std::optional<File> locate(const Folders& f, const Entry& e) {
    if (!f.art.empty() && isFile(f.art / e.name)) {
        return File{"art/" + e.name, f.art / e.name};
    }
    if (isFile(f.placeholders / e.name)) {
        return File{"placeholders/" + e.name, f.placeholders / e.name};
    }
    if (isFile(f.project / e.name)) {
        return File{"project/" + e.name, f.project / e.name};
    }
    if (!e.file.empty() && isFile(f.project / e.file)) {
        return File{"project/" + e.file, f.project / e.file};
    }
    return std::nullopt;
}

// Files are packed as the browser wants them: a placeholder sound (a WAV
// beside the ".mp3" the game names) becomes that MP3, and pictures are
// recompressed losslessly, which makes the drawn placeholders about a third
// smaller. Each is made once into the work folder and kept until its source
// changes; the conversions run side by side.
struct Conversion {
    fs::path from, to;
    std::string tool;  // the command, with {in} and {out}
};

std::vector<Conversion> conversions;

fs::path converted(const Folders& f, const fs::path& from, const std::string& name,
                   const std::string& tool) {
    const fs::path to = f.work / name;
    std::error_code ec;
    if (!isFile(to) || fs::last_write_time(to, ec) < fs::last_write_time(from, ec)) {
        conversions.push_back({from, to, tool});
    }
    return to;
}

bool runConversions() {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < conversions.size();) {
            const Conversion& c = conversions[i];
            fs::create_directories(c.to.parent_path());
            const fs::path tmp = c.to.string() + ".tmp";
            std::string command = c.tool;
            command.replace(command.find("{in}"), 4, quoted(c.from));
            command.replace(command.find("{out}"), 5, quoted(tmp));
            command += " && mv " + quoted(tmp) + " " + quoted(c.to);
            if (std::system(command.c_str()) != 0) {
                std::cerr << "web_pack: failed: " << command << "\n";
                ok = false;
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
        workers.emplace_back(worker);
    }
    for (auto& w : workers) {
        w.join();
    }
    return ok;
}

std::optional<File> forBrowser(const Folders& f, std::optional<File> file) {
    if (file && fs::path(file->path).extension() == ".png") {
        file->source =
            converted(f, file->source, "png/" + file->path, "optipng -quiet -o2 -out {out} {in}");
    }
    return file;
}

// The game reads a catalog for names, sizes, kinds and words; what the art
// tool draws each placeholder from ("look") is four fifths of its text and the
// game drops it. The page's copy goes without it, compact: fewer bytes before
// Play, and less to parse while the page waits for its first frame.
void dropLooks(nlohmann::json& value) {
    if (value.is_object()) {
        if (value.contains("name")) {
            value.erase("look");
        }
        for (auto& [key, member] : value.items()) {
            dropLooks(member);
        }
    } else if (value.is_array()) {
        for (auto& member : value) {
            dropLooks(member);
        }
    }
}

fs::path catalogForPage(const Folders& f, const fs::path& catalogFile, nlohmann::json doc) {
    dropLooks(doc);
    const fs::path to = f.work / "catalog" / catalogFile.filename();
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary | std::ios::trunc) << doc.dump();
    return to;
}

std::optional<File> locateSound(const Folders& f, const Entry& e) {
    if (!f.art.empty() && isFile(f.art / e.name)) {
        return File{"art/" + e.name, f.art / e.name};
    }
    fs::path wav = f.placeholders / e.name;
    wav.replace_extension(".wav");
    if (isFile(wav)) {
        return File{"placeholders/" + e.name,
                    converted(f, wav, "mp3/" + e.name, "lame --quiet -b 64 {in} {out}")};
    }
    return locate(f, e);
}

// A level's catalog is its pack; another catalog joins the first pack unless
// it names a pack of its own ("pack": "levelscreen"), which then comes when a
// scene first shows one of its pictures.
std::string packOf(const fs::path& catalogFile, const nlohmann::json& doc) {
    const std::string stem = catalogFile.stem().string();
    if (stem.rfind("surgery", 0) == 0) {
        return stem;
    }
    return doc.is_object() && doc.value("pack", "").size() > 0 ? doc.value("pack", "") : kFirstPack;
}

// The files of one language's folder as the browser wants them: its voices
// as the MP3s the game names (32 kbit/s is plenty for a voice and keeps a
// first visit's language pack small), its pictures recompressed.
Pack languagePack(const Folders& f, const std::string& code) {
    Pack pack{"lang-" + code, {}};
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(f.languages / code)) {
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string folder = "languages/" + code + "/";
        if (file.extension() == ".wav") {
            const std::string mp3 = file.stem().string() + ".mp3";
            pack.files.push_back({folder + mp3, converted(f, file, "mp3/" + folder + mp3,
                                                          "lame --quiet -b 32 {in} {out}")});
        } else if (file.extension() == ".png") {
            pack.files.push_back({folder + name, converted(f, file, "png/" + folder + name,
                                                           "optipng -quiet -o2 -out {out} {in}")});
        }
    }
    return pack;
}

// The names the game asks for that every language gives a file of its own
// (English has them all).
// The catalog's "page": [{"name": place, "text": {code: words}}] as, for each
// language, {place: words}.
void collectPageWords(const nlohmann::json& doc,
                      std::map<std::string, nlohmann::json>& byLanguage) {
    const auto page = doc.find("page");
    if (page == doc.end() || !page->is_array()) {
        return;
    }
    for (const auto& place : *page) {
        const auto name = place.find("name");
        const auto text = place.find("text");
        if (!place.is_object() || name == place.end() || !name->is_string() ||
            text == place.end() || !text->is_object()) {
            continue;
        }
        for (const auto& [code, words] : text->items()) {
            if (words.is_string()) {
                byLanguage[code][name->get<std::string>()] = words;
            }
        }
    }
}

std::set<std::string> namesInLanguages(const Folders& f) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(f.languages / "en", ec)) {
        fs::path name = e.path().filename();
        if (name.extension() == ".wav") {
            name.replace_extension(".mp3");
        }
        names.insert(name.string());
    }
    return names;
}

bool writePack(const Folders& f, const Pack& pack, nlohmann::json& index) {
    nlohmann::json header = nlohmann::json::array();
    std::uintmax_t total = 0;
    for (const File& file : pack.files) {
        const auto size = fs::file_size(file.source);
        header.push_back({{"path", file.path}, {"size", size}});
        total += size;
    }
    const std::string text = header.dump();
    const fs::path out = f.out / (pack.name + ".pack");
    const fs::path tmp = out.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        const auto n = static_cast<std::uint32_t>(text.size());
        const char length[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                                static_cast<char>((n >> 16) & 0xff),
                                static_cast<char>((n >> 24) & 0xff)};
        o.write("LSPK", 4).write(length, 4).write(text.data(), std::streamsize(text.size()));
        for (const File& file : pack.files) {
            std::ifstream in(file.source, std::ios::binary);
            o << in.rdbuf();
        }
        if (!o) {
            std::cerr << "web_pack: cannot write " << tmp << "\n";
            return false;
        }
    }
    fs::rename(tmp, out);
    index["packs"][pack.name] = {{"bytes", fs::file_size(out)}, {"content", total}};
    for (const File& file : pack.files) {
        index["files"][file.path] = pack.name;
    }
    return true;
}

std::optional<Folders> parseArgs(int argc, char** argv) {
    Folders f;
    const std::map<std::string, fs::path*> flags = {{"--catalog", &f.catalog},
                                                    {"--project", &f.project},
                                                    {"--placeholders", &f.placeholders},
                                                    {"--art", &f.art},
                                                    {"--out", &f.out},
                                                    {"--work", &f.work},
                                                    {"--icons", &f.icons},
                                                    {"--languages", &f.languages}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto it = flags.find(argv[i]);
        if (it == flags.end()) {
            return std::nullopt;
        }
        *it->second = argv[i + 1];
    }
    if (argc % 2 == 0 || f.catalog.empty() || f.project.empty() || f.placeholders.empty() ||
        f.out.empty() || f.work.empty() || f.icons.empty()) {
        return std::nullopt;
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const auto folders = parseArgs(argc, argv);
    if (!folders) {
        std::cerr << "usage: web_pack --catalog DIR --project DIR --placeholders DIR [--art DIR] "
                     "--out DIR --work DIR --icons DIR [--languages DIR]\n";
        return 2;
    }
    const Folders& f = *folders;
    fs::create_directories(f.out / "music");

    std::map<std::string, Pack> packs;
    packs[kFirstPack].name = kFirstPack;
    packs[kFontPack].name = kFontPack;
    // A file listed in two catalogs (or under two names) goes where it is first met.
    std::set<std::string> named, packed;
    std::vector<File> music;
    bool ok = true;
    std::vector<std::string> languageCodes;
    std::map<std::string, nlohmann::json> pageWords;
    const std::set<std::string> inLanguagePacks =
        f.languages.empty() ? std::set<std::string>() : namesInLanguages(f);
    for (const fs::path& catalogFile : engine::catalog::catalogFiles(f.catalog)) {
        std::ifstream in(catalogFile);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        packs[kFirstPack].files.push_back(
            {"catalog/" + catalogFile.filename().string(),
             doc.is_discarded() ? catalogFile : catalogForPage(f, catalogFile, doc)});
        std::vector<std::string> problems;
        const auto entries = engine::catalog::parse(doc, problems);
        collectPageWords(doc, pageWords);
        for (const auto& l : engine::catalog::parseLanguages(doc, problems)) {
            std::error_code ec;
            if (!f.languages.empty() && fs::is_directory(f.languages / l.code, ec)) {
                languageCodes.push_back(l.code);
            }
        }
        Pack& pack = packs[packOf(catalogFile, doc)];
        pack.name = packOf(catalogFile, doc);
        for (const Entry& e : entries) {
            if (!named.insert(e.name).second) {
                continue;
            }
            const bool isSound = e.kind == Kind::Sound;
            const bool realArt = !f.art.empty() && isFile(f.art / e.name);
            if (inLanguagePacks.count(e.name) != 0 && !realArt) {
                continue;  // the child's language pack brings it
            }
            const auto file = isSound ? locateSound(f, e) : forBrowser(f, locate(f, e));
            if (!file) {
                std::cerr << "web_pack: " << e.name << " (" << catalogFile.filename().string()
                          << ") is neither drawn nor in the project; the game will show its "
                             "placeholder\n";
                continue;
            }
            if (isSound && e.soundKind == "music") {
                music.push_back(*file);
                continue;
            }
            if (packed.insert(file->path).second) {
                (e.kind == Kind::Font ? packs[kFontPack] : pack).files.push_back(*file);
            }
        }
    }

    for (const auto& code : languageCodes) {
        packs["lang-" + code] = languagePack(f, code);
    }
    if (!runConversions()) {
        std::cerr << "web_pack: is lame or optipng missing? (scripts/deps.sh installs them)\n";
        return 1;
    }
    nlohmann::json musicNames = nlohmann::json::array();
    for (const File& file : music) {
        const std::string name = fs::path(file.path).filename().string();
        fs::copy_file(file.source, f.out / "music" / name, fs::copy_options::overwrite_existing);
        musicNames.push_back(name);
    }
    nlohmann::json index = {{"first", kFirstPack},
                            {"alongside", nlohmann::json::array({kFontPack})},
                            {"music", musicNames},
                            {"languages", nlohmann::json::array()}};
    for (const auto& code : languageCodes) {
        nlohmann::json words = pageWords.count(code) ? pageWords[code] : nlohmann::json::object();
        index["languages"].push_back({{"code", code}, {"pack", "lang-" + code}, {"words", words}});
    }
    for (const auto& [name, pack] : packs) {
        ok = writePack(f, pack, index) && ok;
    }
    std::ofstream(f.out / "packs.json") << index.dump(1) << "\n";

    const auto art = [&f](const std::string& name) {
        return !f.art.empty() && isFile(f.art / name) ? f.art / name : f.placeholders / name;
    };
    ok = writeMaskableIcon(art("ZEL_110620_loadingBG.png"), art("ZEL_110620_loadingtitle.png"),
                           {512, f.icons / "icon-maskable-512.png"}) &&
         ok;
    ok = writeIcons(art("ZEL_110620_loadingBG.png"), art("ZEL_110620_loadingtitle.png"),
                    {{192, f.icons / "icon-192.png"}, {512, f.icons / "icon-512.png"}}) &&
         ok;
    return ok ? 0 : 1;
}
