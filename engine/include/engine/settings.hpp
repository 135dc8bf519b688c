// A small store of integer settings by key, kept in a file in the user's
// data folder. A flush writes a temporary file and renames it over the old
// one, so a crash or a full disk never leaves half a file behind.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // An empty path keeps the settings in memory only. A missing file reads
    // as empty; so does one that is not a regular file or is far too large
    // to be settings (one warning). Lines that do not read are dropped, one
    // warning for the file; the others are kept.
    explicit Settings(std::filesystem::path file = {});

    bool has(std::string_view key) const;
    int getInteger(std::string_view key, int fallback = 0) const;
    void setInteger(std::string_view key, int value);
    // Writes the file; false when it could not (one warning naming the file
    // and the reason), in which case the file on disk still holds what the
    // last successful flush wrote.
    bool flush();

    const std::filesystem::path& file() const { return file_; }
    // <data>/little-surgeon/settings.txt, where <data> is $XDG_DATA_HOME when
    // it is an absolute path, else ~/.local/share; empty (settings kept in
    // memory) with neither. The file holds "key=integer" lines; keys are
    // non-empty, hold no '=' or newline and do not begin with a UTF-8
    // byte-order mark (others are refused, one warning).
    static std::filesystem::path defaultFile();

    using Values = std::map<std::string, int, std::less<>>;
    struct Parsed {
        Values values;
        std::vector<std::size_t> droppedLines;  // 1-based, the lines that did not read
    };
    // The values a settings file's text holds: every "key=integer" line whose
    // key could have been written; a leading UTF-8 byte-order mark is skipped.
    static Parsed parseText(std::string_view text);

private:
    std::filesystem::path file_;
    Values values_;
};

}  // namespace engine
