// Draws every image of the asset catalog as a placeholder PNG, plus a contact
// sheet of them all. Run by the build whenever the catalog changes:
//   little-surgeon-art --catalog assets/catalog --project assets
//                      --out build/generated/placeholders --sheet contact_sheet.png
// A catalog entry it cannot draw stops the build with the entry's name.
// With --languages DIR it also draws every picture with words once in each
// language the catalog lists, into DIR/CODE/, and stops when the words of one
// stand outside its picture; --only-words draws those alone.
//
//   little-surgeon-art --strip OUT.png [--height H] [--per-row N] PICTURE...
// lays pictures (screenshots) side by side into one PNG instead.

#include "asset_catalog.hpp"
#include "contact_sheet.hpp"
#include "strip.hpp"
#include "styles.hpp"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <iostream>
#include <pango/pangocairo.h>
#include <vector>

namespace fs = std::filesystem;
using engine::catalog::Entry;

namespace {

struct Options {
    fs::path catalog, project, out, sheet, languages;
    bool onlyWords = false;  // only the pictures with words, as the test of their fit asks
};

bool readOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--only-words") {
            o.onlyWords = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        fs::path* slot = key == "--catalog"     ? &o.catalog
                         : key == "--project"   ? &o.project
                         : key == "--out"       ? &o.out
                         : key == "--sheet"     ? &o.sheet
                         : key == "--languages" ? &o.languages
                                                : nullptr;
        if (slot == nullptr) {
            return false;
        }
        *slot = argv[i + 1];
    }
    return !o.catalog.empty() && !o.out.empty();
}

bool readCatalog(const fs::path& where, std::vector<Entry>& entries,
                 std::vector<engine::catalog::Language>& languages) {
    bool ok = true;
    for (const auto& file : engine::catalog::catalogFiles(where)) {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!in || doc.is_discarded()) {
            std::cerr << file.string() << ": not readable JSON\n";
            ok = false;
            continue;
        }
        std::vector<std::string> problems;
        auto more = engine::catalog::parse(doc, problems);
        for (auto& l : engine::catalog::parseLanguages(doc, problems)) {
            languages.push_back(std::move(l));
        }
        for (const auto& p : problems) {
            std::cerr << file.string() << ": " << p << '\n';
        }
        ok = ok && problems.empty();
        entries.insert(entries.end(), more.begin(), more.end());
    }
    return ok;
}

bool writePng(cairo_surface_t* image, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (cairo_surface_write_to_png(image, file.string().c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << file.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

// The pictures with words, once in each language; the count of failures.
// Words are made smaller to fit, so words outside the picture mean the
// fitting is broken: that stops the build rather than cutting a word off.
int drawLanguages(const std::vector<Entry>& entries, art::Library lib,
                  const std::vector<engine::catalog::Language>& languages, const fs::path& dir) {
    int failures = 0, drawn = 0;
    for (const auto& language : languages) {
        lib.language = language.code;
        for (const auto& e : entries) {
            if (e.kind != engine::catalog::Kind::Image || !art::hasWords(e)) {
                continue;
            }
            std::string problem;
            std::vector<art::Painter::Box> boxes;
            cairo_surface_t* image = art::drawImage(e, lib, problem, &boxes);
            if (image == nullptr) {
                std::cerr << language.code << "/" << e.name << ": " << problem << '\n';
                ++failures;
                continue;
            }
            for (const auto& b : boxes) {
                if (b.x0 < 0 || b.y0 < 0 || b.x1 > e.size.width || b.y1 > e.size.height) {
                    std::cerr << language.code << "/" << e.name << ": the words \"" << b.words
                              << "\" reach outside the picture (" << b.x0 << ", " << b.y0
                              << ") to (" << b.x1 << ", " << b.y1 << ")\n";
                    ++failures;
                }
            }
            failures += writePng(image, dir / language.code / e.name) ? 0 : 1;
            cairo_surface_destroy(image);
            ++drawn;
        }
    }
    std::cout << "pictures with words: " << drawn << " in " << languages.size() << " languages\n";
    return failures;
}

// Draws every image, adds it to the sheet and writes it; the count of failures.
int drawAll(const std::vector<Entry>& entries, const Options& options) {
    art::Library lib;
    lib.project = options.project;
    int imageCount = 0;
    for (const auto& e : entries) {
        if (e.kind == engine::catalog::Kind::Image) {
            lib.images.emplace(e.name, &e);
            ++imageCount;
        }
    }
    std::error_code ec;
    fs::create_directories(options.out, ec);
    art::ContactSheet sheet(imageCount);
    int failures = 0;
    for (const auto& e : entries) {
        if (e.kind != engine::catalog::Kind::Image) {
            continue;
        }
        std::string problem;
        cairo_surface_t* image = art::drawImage(e, lib, problem);
        if (image == nullptr) {
            std::cerr << e.name << ": " << problem << '\n';
            ++failures;
            continue;
        }
        failures += writePng(image, options.out / e.name) ? 0 : 1;
        sheet.add(image, e.name);
        cairo_surface_destroy(image);
    }
    if (!options.sheet.empty() && !sheet.write(options.sheet.string())) {
        std::cerr << options.sheet.string() << ": cannot be written\n";
        ++failures;
    }
    std::cout << "placeholder art: " << imageCount - failures << " of " << imageCount << " images";
    return failures;
}

}  // namespace

// Needs argv[2], which main() checks before calling. For "--strip out.png --height 300 a.png" the
// loop starts at index 3, sets the height to 300 and collects a.png.
int stripMain(int argc, char** argv) {
    std::string out = argv[2];
    int height = 480, perRow = 6;
    std::vector<std::string> pictures;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option in last place has no value to read, so it falls through and is taken as a
        // picture name.
        if ((arg == "--height" || arg == "--per-row") && i + 1 < argc) {
            (arg == "--height" ? height : perRow) = std::max(1, std::atoi(argv[++i]));
        } else {
            pictures.push_back(arg);
        }
    }
    std::string problem;
    const bool ok = art::writeStrip(pictures, out, height, perRow, problem);
    if (!ok) {
        std::cerr << problem << '\n';
    }
    // Cairo's cached fonts hold Fontconfig objects, so they are released before Fontconfig shuts
    // down.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--strip") {
        return stripMain(argc, argv);
    }
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::cerr << "usage: little-surgeon-art --catalog <file or folder> --out <folder>"
                     " [--project <asset folder>] [--sheet <png>] [--languages <folder>]"
                     " [--only-words]\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<Entry> entries;
    std::vector<engine::catalog::Language> languages;
    if (!readCatalog(options.catalog, entries, languages)) {
        return 1;
    }
    int failures = options.onlyWords ? 0 : drawAll(entries, options);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::cout << " in " << ms << " ms\n";
    if (!options.languages.empty()) {
        art::Library lib;
        lib.project = options.project;
        for (const auto& e : entries) {
            if (e.kind == engine::catalog::Kind::Image) {
                lib.images.emplace(e.name, &e);
            }
        }
        failures += drawLanguages(entries, lib, languages, options.languages);
    }
    // Font caches would otherwise stay until exit and read as leaks.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return failures == 0 ? 0 : 1;
}
