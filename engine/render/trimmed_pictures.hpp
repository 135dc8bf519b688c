// Pictures whose clear borders were cut off at build time (tools/art/trim):
// FOLDER/.trimmed/NAME holds the kept area of FOLDER/NAME, and
// FOLDER/.trimmed/index.txt says where that area lies in the whole picture
// and which version of the picture it was cut from. The game decodes the
// kept area instead of the whole, unless the picture changed since. A
// picture with nothing to cut has a line whose kept region is all of it, and no
// file of its own there.
#pragma once

#include "image_prep.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

inline constexpr const char* kTrimmedFolder = ".trimmed";
inline constexpr const char* kTrimIndex = "index.txt";

struct TrimmedPicture {
    std::string name;
    int fullWidth = 0, fullHeight = 0;
    KeptPart kept;
    // The picture it was cut from.
    std::uintmax_t sourceBytes = 0;
    std::int64_t sourceTime = 0;
    // Nothing was cut: the picture itself is what is kept.
    bool whole() const {
        return kept.x0 == 0 && kept.y0 == 0 && kept.x1 == fullWidth && kept.y1 == fullHeight;
    }
};

// A file's last change, as a number to compare; 0 when it cannot be read.
std::int64_t fileTime(const std::filesystem::path& file);
// One picture a line: width height x0 y0 x1 y1 bytes time name. Lines that
// do not read, or say a picture larger than any we decode, are skipped with
// one warning for the file, so their pictures are read whole.
std::vector<TrimmedPicture> readTrimIndex(const std::filesystem::path& file);
bool writeTrimIndex(const std::filesystem::path& file, const std::vector<TrimmedPicture>& index);

// Looks pictures up in the indexes of their folders, each read once.
class TrimmedPictures {
public:
    struct Found {
        std::filesystem::path file;
        TrimmedPicture picture;
    };
    // The cut-down file for a picture (the picture itself when nothing was
    // cut), when it is there and still matches.
    std::optional<Found> find(const std::filesystem::path& picture);

private:
    std::unordered_map<std::string, std::unordered_map<std::string, TrimmedPicture>> folders_;
};

}  // namespace engine
