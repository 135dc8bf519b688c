// Draws every image of the asset catalog as a placeholder PNG, plus a contact
// sheet of them all. Run by the build whenever the catalog changes:
//   little-surgeon-art --catalog assets/catalog --project assets
//                      --out build/generated/placeholders --sheet contact_sheet.png
// A catalog entry it cannot draw stops the build with the entry's name.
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
#include <vector>

namespace fs = std::filesystem;
using engine::catalog::Entry;

namespace {

struct Options {
    fs::path catalog, project, out, sheet;
};

// Takes the arguments as key and value pairs. An unknown key fails, a repeated one overrides the
// earlier value, and the catalog and output folder must both be given.
bool readOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        fs::path* slot = key == "--catalog"   ? &o.catalog
                         : key == "--project" ? &o.project
                         : key == "--out"     ? &o.out
                         : key == "--sheet"   ? &o.sheet
                                              : nullptr;
        if (slot == nullptr) {
            return false;
        }
        *slot = argv[i + 1];
    }
    return !o.catalog.empty() && !o.out.empty();
}

// Goes on after a bad file, so one run reports the problems of all of them. The result is false if
// any file had one.
bool readCatalog(const fs::path& where, std::vector<Entry>& entries) {
    bool ok = true;
    for (const auto& file : engine::catalog::catalogFiles(where)) {
        std::ifstream in(file);
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // below.
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!in || doc.is_discarded()) {
            std::cerr << file.string() << ": not readable JSON\n";
            ok = false;
            continue;
        }
        std::vector<std::string> problems;
        auto more = engine::catalog::parse(doc, problems);
        for (const auto& p : problems) {
            std::cerr << file.string() << ": " << p << '\n';
        }
        ok = ok && problems.empty();
        entries.insert(entries.end(), more.begin(), more.end());
    }
    return ok;
}

// Draws every image, adds it to the sheet and writes it; the count of failures.
int drawAll(const std::vector<Entry>& entries, const Options& options) {
    art::Library lib;
    lib.project = options.project;
    int imageCount = 0;
    for (const auto& e : entries) {
        if (e.kind == engine::catalog::Kind::Image) {
            // The library keeps pointers into `entries`, so that vector must not change while
            // drawing goes on. It is filled before the first drawImage call, which therefore gets
            // the full set whatever the catalog's order. For a repeated name the first entry
            // stays.
            lib.images.emplace(e.name, &e);
            ++imageCount;
        }
    }
    std::error_code ec;
    // An error here is not reported at once; it shows when the PNG in that folder cannot be
    // written.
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
            // A failed image takes no cell, as the sheet moves on only in add(), and the loop
            // continues so that each failure is named.
            continue;
        }
        const fs::path file = options.out / e.name;
        // An entry's name may hold folders, so its own parent folder is made too.
        fs::create_directories(file.parent_path(), ec);
        if (cairo_surface_write_to_png(image, file.string().c_str()) != CAIRO_STATUS_SUCCESS) {
            std::cerr << file.string() << ": cannot be written\n";
            ++failures;
        }
        // An image that was drawn but could not be saved still appears on the sheet.
        sheet.add(image, e.name);
        cairo_surface_destroy(image);
    }
    if (!options.sheet.empty() && !sheet.write(options.sheet.string())) {
        std::cerr << options.sheet.string() << ": cannot be written\n";
        ++failures;
    }
    // The line is left open here; main() ends it with the time taken.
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
    // Strip mode is tested first because readOptions() would reject its arguments.
    if (argc >= 3 && std::string(argv[1]) == "--strip") {
        return stripMain(argc, argv);
    }
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::cerr << "usage: little-surgeon-art --catalog <file or folder> --out <folder>"
                     " [--project <asset folder>] [--sheet <png>]\n";
        // Exit code 2 means wrong usage; 1 means that the catalog, an image or the sheet failed.
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<Entry> entries;
    // A catalog with any problem stops here, before a single image is drawn.
    if (!readCatalog(options.catalog, entries)) {
        return 1;
    }
    const int failures = drawAll(entries, options);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::cout << " in " << ms << " ms\n";
    // Font caches would otherwise stay until exit and read as leaks.
    cairo_debug_reset_static_data();
    FcFini();
    return failures == 0 ? 0 : 1;
}
