// A small store of integer settings by key, kept in a file in the user's
// data folder. A flush writes a temporary file and renames it over the old
// one, so a crash or a full disk never leaves half a file behind.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // An empty path keeps the settings in memory only. A missing file reads
    // as empty; a corrupt one too, with one warning.
    explicit Settings(std::filesystem::path file = {});

    bool has(std::string_view key) const;
    int getInteger(std::string_view key, int fallback = 0) const;
    void setInteger(std::string_view key, int value);
    // Writes the file; false when it could not, in which case the file on
    // disk still holds what the last successful flush wrote.
    bool flush();

    const std::filesystem::path& file() const { return file_; }
    // <data>/little-surgeon/settings.txt, where <data> is $XDG_DATA_HOME when
    // it is an absolute path, else ~/.local/share; empty (settings kept in
    // memory) with neither. The file holds "key=integer" lines; keys are
    // non-empty and hold no '=' or newline (others are refused, one warning).
    static std::filesystem::path defaultFile();

    using Values = std::map<std::string, int, std::less<>>;
    // The values a settings file's text holds; nullopt when a line is not
    // "key=integer" (how a corrupt file is told).
    static std::optional<Values> parseText(std::string_view text);

private:
    std::filesystem::path file_;
    Values values_;
};

}  // namespace engine
