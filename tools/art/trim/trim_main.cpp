// Cuts the clear borders off every picture of a folder once, at build time,
// so that the game decodes only what it keeps: a full-screen piece of the
// patient is mostly clear, and decoding all of it costs the game more than
// everything else it does when a scene starts. Writes the kept parts into
// FOLDER/.trimmed/ and one line per picture into FOLDER/.trimmed/index.txt
// (see engine/render/trimmed_pictures.hpp); a picture with nothing to cut
// gets its line too, so that the game reads it without looking for borders.
// Pictures unchanged since the last run are left as they are.
//
//   little-surgeon-trim FOLDER
#include "image.hpp"
#include "image_prep.hpp"
#include "trimmed_pictures.hpp"

#include <engine/png.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <vector>

namespace fs = std::filesystem;
using engine::TrimmedPicture;

namespace {

std::optional<engine::Image> readPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string why;
    auto png = engine::decodePng(bytes, why);
    if (!png) {
        std::cerr << file.string() << ": " << why << '\n';
        return std::nullopt;
    }
    return engine::Image{png->width, png->height, std::move(png->rgba)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: little-surgeon-trim FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path out = folder / engine::kTrimmedFolder;
    fs::create_directories(out);
    std::map<std::string, TrimmedPicture> before;
    for (auto& t : engine::readTrimIndex(out / engine::kTrimIndex)) {
        before.emplace(t.name, t);
    }
    std::vector<TrimmedPicture> index;
    int failures = 0, cut = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || file.extension() != ".png") {
            continue;
        }
        TrimmedPicture t;
        t.name = file.filename().string();
        t.sourceBytes = static_cast<std::uintmax_t>(entry.file_size());
        t.sourceTime = engine::fileTime(file);
        if (auto it = before.find(t.name); it != before.end() &&
                                           it->second.sourceBytes == t.sourceBytes &&
                                           it->second.sourceTime == t.sourceTime &&
                                           (it->second.whole() || fs::exists(out / t.name))) {
            index.push_back(it->second);
            continue;
        }
        const auto image = readPng(file);
        if (!image) {
            ++failures;
            continue;
        }
        const engine::KeptPart k = engine::keptPart(*image);
        t.fullWidth = image->width;
        t.fullHeight = image->height;
        t.kept = k;
        if (t.whole()) {
            fs::remove(out / t.name);  // nothing to cut: the game reads the picture itself
            index.push_back(t);
            continue;
        }
        if (!engine::writePng((out / t.name).string(), engine::cropped(*image, k))) {
            std::cerr << (out / t.name).string() << ": cannot be written\n";
            ++failures;
            continue;
        }
        index.push_back(t);
        ++cut;
    }
    if (!engine::writeTrimIndex(out / engine::kTrimIndex, index)) {
        std::cerr << (out / engine::kTrimIndex).string() << ": cannot be written\n";
        return 1;
    }
    std::cout << "trimmed " << cut << " pictures, " << index.size() - std::size_t(cut)
              << " unchanged\n";
    return failures == 0 ? 0 : 1;
}
