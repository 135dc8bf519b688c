/*
 * Answers two questions about an asset name: which file it stands for and, for images, how large
 * it is. Setters and loadCatalog fill Impl with folders and catalog entries; find and imageSize
 * search those and remember each answer, failures too. Whatever changes the ground for an answer
 * must call forgetAnswers, or old answers live on. readText builds on readBytes, which builds on
 * find, so they see the same file. The folders must be set before the lookups that need them, and
 * the placeholder folder before useLanguage derives a folder from it.
 */
#include "asset_catalog.hpp"

#include <engine/assets.hpp>
#include <engine/file_read.hpp>
#include <engine/log.hpp>
#include <engine/png.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

#ifndef LS_PROJECT_ASSET_DIR
// Used when the build sets no folder. It is relative, so it counts from the working directory of
// the process.
#define LS_PROJECT_ASSET_DIR "assets"
#endif
#ifndef LS_GENERATED_DIR
#define LS_GENERATED_DIR "generated"
#endif

namespace fs = std::filesystem;

namespace engine {

struct Assets::Impl {
    // An empty path means the folder is not set, and lookups pass over it.
    fs::path art, language, placeholders, project;
    std::string languageCode = "en";
    std::vector<Assets::Language> languages;
    std::unordered_map<std::string, catalog::Entry> entries;
    // Canonical paths of the catalogs taken in, so that none is read twice.
    std::set<fs::path> loadedFiles;
    // Mutable because const lookups fill them: even find and imageSize write here. A stored
    // nullopt means "searched and not there", which differs from having no element.
    mutable std::unordered_map<std::string, std::optional<fs::path>> found;
    mutable std::unordered_map<std::string, Size> sizes;
    std::function<bool(std::string_view)> arriving;
    // Goes up with each noteArrivals; a changed number tells a caller that earlier answers may no
    // longer hold.
    std::uint64_t arrivals = 0;

    void forgetAnswers() {
        found.clear();
        sizes.clear();
    }
    // Null when the name is not listed. The pointer goes into the map, whose elements stay put
    // when it grows; reset ends its life.
    const catalog::Entry* entry(std::string_view name) const {
        const auto it = entries.find(std::string(name));
        return it == entries.end() ? nullptr : &it->second;
    }
    bool readFile(const fs::path& file);
    std::optional<fs::path> search(std::string_view name) const;
    std::optional<Size> ownSize(std::string_view name) const;
};

namespace {
// Far past the catalogs of the game (tens of kilobytes each).
constexpr std::size_t kMaxCatalogBytes = std::size_t(8) << 20;

// An error, such as a folder that may not be entered, counts as "no file" instead of throwing.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Something is there under the name, but nothing a file could be read from.
std::optional<std::string> notAFile(const fs::path& p) {
    std::error_code ec;
    // Nothing there, or a status that could not be read, gives nullopt and so no warning; a
    // missing file is the usual case while search goes through the folders.
    switch (fs::status(p, ec).type()) {
        case fs::file_type::not_found:
        case fs::file_type::none:
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::fifo:
            return "a pipe";
        default:
            return "not a regular file";
    }
}
}  // namespace

// False means that something was wrong, not that nothing was loaded: the good entries of a file
// with some bad ones stay.
bool Assets::Impl::readFile(const fs::path& file) {
    std::error_code ec;
    // Different spellings of one path, such as "x/../a.json" and "a.json", must give the same key.
    const fs::path key = fs::weakly_canonical(file, ec);
    if (loadedFiles.count(key) != 0) {
        return true;
    }
    const FileRead read = readRegularFile(file, kMaxCatalogBytes);
    if (!read.bytes) {
        warnOnce("catalog-missing:" + file.string(),
                 "asset catalog " + file.string() + " cannot be read (" + read.why +
                     "); skipped, images it lists get the placeholder size");
        return false;
    }
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(*read.bytes, nullptr, false);
    if (doc.is_discarded()) {
        warnOnce("catalog-broken:" + file.string(),
                 "asset catalog " + file.string() + " is not valid JSON; fix the file (try jq)");
        return false;
    }
    std::vector<std::string> problems;
    for (auto& l : catalog::parseLanguages(doc, problems)) {
        languages.push_back({l.code, l.name});
    }
    for (auto& e : catalog::parse(doc, problems)) {
        // Catches repeats within this file and across files read earlier. If a.json and b.json of
        // one folder list the same name, a.json is read first and its entry stays.
        if (entries.count(e.name) != 0) {
            problems.push_back(e.name + " is listed twice; the first entry stays");
            continue;
        }
        // The key needs its own copy, because the entry, with its name, is moved into the map in
        // the same call.
        std::string name = e.name;
        e.look = nullptr;  // only the art tool draws from it; the game keeps megabytes less
        entries.emplace(std::move(name), std::move(e));
    }
    for (const auto& p : problems) {
        warnOnce("catalog-entry:" + file.string() + ":" + p,
                 "asset catalog " + file.string() + ": " + p);
    }
    // Marked even when entries were refused, so a later call skips the file and returns true.
    // Files that could not be read or parsed are not marked and can be tried again.
    loadedFiles.insert(key);
    forgetAnswers();
    return problems.empty();
}

std::optional<fs::path> Assets::Impl::search(std::string_view name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    const fs::path asked{std::string(name)};
    // A full path is taken as it is or not at all; no folder and no catalog entry stands in for
    // it.
    if (asked.is_absolute()) {
        return isFile(asked) ? std::optional(asked) : std::nullopt;
    }
    // The first hit wins, so the order is the rule: real art hides a language's file, which hides
    // a placeholder, which hides the project's own file.
    for (const fs::path* dir : {&art, &language, &placeholders, &project}) {
        if (dir->empty()) {
            continue;
        }
        if (isFile(*dir / asked)) {
            return *dir / asked;
        }
        if (const auto what = notAFile(*dir / asked)) {
            warnOnce("asset-not-a-file:" + (*dir / asked).string(),
                     (*dir / asked).string() + " is " + *what + ", not a file; looking further");
        }
    }
    // The project's own stand-in (a bundled font for a missing one, the
    // placeholder particles and skeletons in their folders).
    if (const auto* e = entry(name); e != nullptr && !e->file.empty() && !project.empty()) {
        if (isFile(project / e->file)) {
            return project / e->file;
        }
    }
    return std::nullopt;
}

// Only a file in the art folder (or named by its full path) can be a real
// image: generated placeholders are drawn at the catalogued size anyway, so
// headless runs get the same boxes whether or not they were generated.
std::optional<Size> Assets::Impl::ownSize(std::string_view name) const {
    const fs::path asked{std::string(name)};
    // Stays empty for a relative name while no art folder is set, which ends in nullopt below.
    fs::path file;
    if (asked.is_absolute()) {
        file = asked;
    } else if (!art.empty()) {
        file = art / asked;
    }
    if (file.empty() || !isFile(file)) {
        return std::nullopt;
    }
    std::uint8_t head[kPngHeaderBytes] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than the header makes the read fail, but gcount still tells how many bytes
    // came, and only those are passed on.
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto size = pngHeaderSize(std::span(head, static_cast<std::size_t>(in.gcount())));
    // A side of zero or beyond kMaxPngSide is refused as well, and imageSize then falls back to
    // the catalog.
    if (!size || size->first == 0 || size->second == 0 || size->first > kMaxPngSide ||
        size->second > kMaxPngSide) {
        warnOnce("image-broken:" + file.string(), "image " + file.string() +
                                                      " is not a PNG of a sane size; " +
                                                      "using its catalogued size instead");
        return std::nullopt;
    }
    return Size(static_cast<float>(size->first), static_cast<float>(size->second));
}

// Built by the first call. The reference outlives reset, which replaces only what impl_ points to.
Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

Assets::Assets() : impl_(new Impl) {}
// impl_ is an owning raw pointer, freed here and in reset.
Assets::~Assets() {
    delete impl_;
}

// Like the other folder setters, it drops the kept answers, since any name may now lead to a
// different file.
void Assets::setArtFolder(fs::path dir) {
    impl_->art = std::move(dir);
    impl_->forgetAnswers();
}
void Assets::setPlaceholderFolder(fs::path dir) {
    impl_->placeholders = std::move(dir);
    impl_->forgetAnswers();
}
void Assets::setProjectFolder(fs::path dir) {
    impl_->project = std::move(dir);
    impl_->forgetAnswers();
}

void Assets::useLanguage(const std::string& code, fs::path folder) {
    impl_->languageCode = code;
    // Without a folder, the language lies beside the placeholders: with "out/placeholders" and
    // "de" it is "out/languages/de". This is worked out once, so a later setPlaceholderFolder does
    // not move it.
    impl_->language =
        folder.empty() ? impl_->placeholders.parent_path() / "languages" / code : std::move(folder);
    impl_->forgetAnswers();
}
const std::string& Assets::language() const {
    return impl_->languageCode;
}
const std::vector<Assets::Language>& Assets::languages() const {
    return impl_->languages;
}
std::vector<std::string> Assets::languageCodes() const {
    std::vector<std::string> codes;
    for (const auto& l : impl_->languages) {
        codes.push_back(l.code);
    }
    return codes;
}

bool Assets::loadCatalog(const fs::path& file) {
    std::error_code ec;
    // Checked here because catalogFiles hands back a missing path as if it were a file.
    if (!fs::exists(file, ec)) {
        warnOnce("catalog-missing:" + file.string(), "asset catalog " + file.string() +
                                                         " does not exist; every image gets the " +
                                                         "placeholder size");
        return false;
    }
    const auto files = catalog::catalogFiles(file);
    if (files.empty()) {
        warnOnce("catalog-empty:" + file.string(),
                 "asset catalog folder " + file.string() + " holds no .json file");
        return false;
    }
    bool ok = true;
    for (const auto& f : files) {
        // readFile stands left of && so that it runs for each file, even after an earlier one
        // failed.
        ok = impl_->readFile(f) && ok;
    }
    return ok;
}

void Assets::setupDefaults() {
    setupDefaults(LS_PROJECT_ASSET_DIR, fs::path(LS_GENERATED_DIR) / "placeholders");
}

// Sets the placeholder folder that useLanguage may need, so it belongs before it. The result of
// loadCatalog is dropped; its warnings tell what went wrong.
void Assets::setupDefaults(const fs::path& project, const fs::path& placeholders) {
    setProjectFolder(project);
    setPlaceholderFolder(placeholders);
    loadCatalog(project / "catalog");
}

// Back to the state of a new object: folders, catalog, arriving check and arrival count all go.
// References from language() and languages() are dead afterwards.
void Assets::reset() {
    delete impl_;
    impl_ = new Impl;
}

// Kept answers can stay, as neither find nor imageSize asks this check.
void Assets::setArrivingCheck(std::function<bool(std::string_view)> check) {
    impl_->arriving = std::move(check);
}
bool Assets::isArriving(std::string_view name) const {
    if (!impl_->arriving) {
        return false;
    }
    if (impl_->arriving(name)) {
        return true;
    }
    // A name the project stands in for arrives with its stand-in's file.
    const auto* e = impl_->entry(name);
    return e != nullptr && !e->file.empty() && impl_->arriving(e->file);
}
// A file looked for too early is remembered as missing; forgetting lets the next lookup find it.
void Assets::noteArrivals() {
    impl_->forgetAnswers();
    ++impl_->arrivals;
}
std::uint64_t Assets::arrivals() const {
    return impl_->arrivals;
}

std::optional<fs::path> Assets::find(std::string_view name) const {
    const std::string key(name);
    if (const auto it = impl_->found.find(key); it != impl_->found.end()) {
        return it->second;
    }
    auto result = impl_->search(name);
    // Misses are kept too, which spares the disk repeated searches. A file added or removed later
    // goes unnoticed until forgetAnswers runs.
    impl_->found.emplace(key, result);
    return result;
}

std::optional<std::vector<unsigned char>> Assets::readBytes(std::string_view name) const {
    const auto file = find(name);
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    // The path may come from the kept answers, so the file can be gone by now.
    if (!in) {
        return std::nullopt;
    }
    // Reads raw bytes, white space included. An empty file gives an empty vector, not nullopt.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> Assets::readText(std::string_view name) const {
    const auto bytes = readBytes(name);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

Size Assets::imageSize(std::string_view name) const {
    const std::string key(name);
    if (const auto it = impl_->sizes.find(key); it != impl_->sizes.end()) {
        return it->second;
    }
    // The art file's own size comes first, then the catalogue's, then this one. An image listed as
    // 100 x 50 whose art is 200 x 100 reports 200 x 100.
    Size size = kPlaceholderSize;
    if (const auto own = impl_->ownSize(name)) {
        size = *own;
    } else if (const auto* e = impl_->entry(name);
               e != nullptr && e->kind == catalog::Kind::Image) {
        size = e->size;
    } else {
        warnOnce("image-unknown:" + key,
                 "image \"" + key + "\" is neither in the asset catalog nor in the art folder; " +
                     "showing a 64 x 64 placeholder (add it to assets/catalog/)");
    }
    impl_->sizes.emplace(key, size);
    return size;
}

// Speaks of the catalog alone; the file itself may still be missing.
bool Assets::isCatalogued(std::string_view name) const {
    return impl_->entry(name) != nullptr;
}

std::vector<std::string> Assets::cataloguedNames() const {
    std::vector<std::string> names;
    names.reserve(impl_->entries.size());
    for (const auto& [name, e] : impl_->entries) {
        names.push_back(name);
    }
    // The map has no order of its own; sorting gives callers the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
