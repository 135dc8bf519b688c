/*
 * Reads and writes the per-folder index of trimmed pictures and tells, for a given picture, which
 * file to decode and where its kept area lies. The first lookup in a folder loads that folder's
 * index into a map that stays as long as the object does; later lookups there touch only the
 * picture's own size and time. An entry counts only while both equal what the index recorded. A
 * missing index, a refused line or a changed picture all end in no result, not an error.
 */
#include "trimmed_pictures.hpp"

#include <engine/file_read.hpp>
#include <engine/log.hpp>
#include <engine/png.hpp>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

std::int64_t fileTime(const fs::path& file) {
    std::error_code ec;
    const auto t = fs::last_write_time(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(t.time_since_epoch().count());
}

namespace {
// An index holds a line a picture: far less than this.
constexpr std::size_t kMaxIndexBytes = std::size_t(4) << 20;
}  // namespace

std::vector<TrimmedPicture> readTrimIndex(const fs::path& file) {
    std::vector<TrimmedPicture> out;
    const FileRead read = readRegularFile(file, kMaxIndexBytes);
    if (!read.bytes) {
        // A folder without an index is ordinary and stays silent; only a file that exists but
        // could not be taken is worth a warning.
        if (!read.missing) {
            warnOnce("trim-index:" + file.string(), "trim index " + file.string() +
                                                        " is refused (" + read.why +
                                                        "); its pictures are read whole");
        }
        return out;
    }
    std::istringstream in(*read.bytes);
    std::string line;
    std::size_t refused = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TrimmedPicture t;
        KeptPart& k = t.kept;
        // The single space after the time is consumed by hand, so getline takes the rest of the
        // line as the name and names with spaces survive.
        if (!(fields >> t.fullWidth >> t.fullHeight >> k.x0 >> k.y0 >> k.x1 >> k.y1 >>
              t.sourceBytes >> t.sourceTime) ||
            fields.get() != ' ' || !std::getline(fields, t.name) || t.name.empty()) {
            ++refused;
            continue;
        }
        // No picture we decode is larger than the decoder's caps.
        const bool sane = t.fullWidth <= int(kMaxPngSide) && t.fullHeight <= int(kMaxPngSide);
        // x1 and y1 are exclusive: a 100x80 picture kept whole reads 0 0 100 80, and an empty area
        // (x0 equal to x1) is refused.
        const bool inside = k.x0 >= 0 && k.y0 >= 0 && k.x0 < k.x1 && k.y0 < k.y1 &&
                            k.x1 <= t.fullWidth && k.y1 <= t.fullHeight;
        if (sane && inside) {
            out.push_back(std::move(t));
        } else {
            ++refused;
        }
    }
    if (refused > 0) {
        warnOnce("trim-index:" + file.string(),
                 "trim index " + file.string() + ": " + std::to_string(refused) +
                     " line(s) refused (not \"width height x0 y0 x1 y1 bytes time name\" of a "
                     "picture within " +
                     std::to_string(kMaxPngSide) +
                     " pixels a side); those pictures are read whole");
    }
    return out;
}

bool writeTrimIndex(const fs::path& file, const std::vector<TrimmedPicture>& index) {
    // Written beside the target and renamed over it, so a failed write leaves the old index as it
    // was.
    const fs::path temporary = fs::path(file).concat(".new");
    {
        std::ofstream out(temporary);
        for (const TrimmedPicture& t : index) {
            out << t.fullWidth << ' ' << t.fullHeight << ' ' << t.kept.x0 << ' ' << t.kept.y0 << ' '
                << t.kept.x1 << ' ' << t.kept.y1 << ' ' << t.sourceBytes << ' ' << t.sourceTime
                << ' ' << t.name << '\n';
        }
        // Flushing here brings buffered write errors to light before the rename; the scope then
        // closes the file.
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    return !ec;
}

std::optional<TrimmedPictures::Found> TrimmedPictures::find(const fs::path& picture) {
    const fs::path cut = picture.parent_path() / kTrimmedFolder;
    auto folder = folders_.find(cut.string());
    if (folder == folders_.end()) {
        std::unordered_map<std::string, TrimmedPicture> byName;
        for (auto& t : readTrimIndex(cut / kTrimIndex)) {
            // With two lines for one name the first wins, since emplace keeps an existing key.
            byName.emplace(t.name, std::move(t));
        }
        // A folder with no index gets an empty map too, so it is not read again.
        folder = folders_.emplace(cut.string(), std::move(byName)).first;
    }
    const auto it = folder->second.find(picture.filename().string());
    if (it == folder->second.end()) {
        return std::nullopt;
    }
    std::error_code ec;
    const auto bytes = fs::file_size(picture, ec);
    if (ec || bytes != it->second.sourceBytes || fileTime(picture) != it->second.sourceTime) {
        return std::nullopt;  // the picture changed after it was cut
    }
    return Found{it->second.whole() ? picture : cut / it->second.name, it->second};
}

}  // namespace engine
