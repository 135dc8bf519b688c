/*
 * Reads and writes the trim index as text lines and answers lookups from it. A folder's index is
 * loaded at the first lookup there and then kept, so a later rewrite goes unseen by that
 * TrimmedPictures. An entry counts only while the source picture's size and time equal the
 * recorded ones.
 */
#include "trimmed_pictures.hpp"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

std::int64_t fileTime(const fs::path& file) {
    std::error_code ec;
    const auto t = fs::last_write_time(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(t.time_since_epoch().count());
}

std::vector<TrimmedPicture> readTrimIndex(const fs::path& file) {
    std::vector<TrimmedPicture> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TrimmedPicture t;
        KeptPart& k = t.kept;
        // The name comes last and takes the rest of the line, so it may hold spaces: "100 80 10 5
        // 90 75 4096 17 a b.png" gives "a b.png".
        if (!(fields >> t.fullWidth >> t.fullHeight >> k.x0 >> k.y0 >> k.x1 >> k.y1 >>
              t.sourceBytes >> t.sourceTime) ||
            fields.get() != ' ' || !std::getline(fields, t.name) || t.name.empty()) {
            continue;
        }
        // x1 and y1 lie one past the kept part, so they may equal the full size; an empty part is
        // refused.
        const bool inside = k.x0 >= 0 && k.y0 >= 0 && k.x0 < k.x1 && k.y0 < k.y1 &&
                            k.x1 <= t.fullWidth && k.y1 <= t.fullHeight;
        if (inside) {
            out.push_back(std::move(t));
        }
    }
    return out;
}

bool writeTrimIndex(const fs::path& file, const std::vector<TrimmedPicture>& index) {
    // Written beside the index and renamed over it, so a failed write leaves the old index whole.
    const fs::path temporary = fs::path(file).concat(".new");
    {
        std::ofstream out(temporary);
        for (const TrimmedPicture& t : index) {
            out << t.fullWidth << ' ' << t.fullHeight << ' ' << t.kept.x0 << ' ' << t.kept.y0 << ' '
                << t.kept.x1 << ' ' << t.kept.y1 << ' ' << t.sourceBytes << ' ' << t.sourceTime
                << ' ' << t.name << '\n';
        }
        // Also catches a file that did not open, since the stream stays failed.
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
        // A missing index gives an empty map, kept too; of duplicate names the first line wins.
        for (auto& t : readTrimIndex(cut / kTrimIndex)) {
            byName.emplace(t.name, std::move(t));
        }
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
