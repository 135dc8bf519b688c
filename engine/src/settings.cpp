// The settings file: "key=value" lines, one integer per key, UTF-8. Written
// whole to <file>.tmp, synced, and renamed over <file>, so a reader (or the
// next start after a crash or power cut) only ever sees the old file or the
// new one.
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {
bool parseValue(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

bool writeAll(int fd, const std::string& body) {
    std::size_t done = 0;
    while (done < body.size()) {
        const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new text goes to <file>.tmp, reaches the disk, and only then takes the
// old file's name; the folder is synced after the rename, so that after a
// power cut the name points at the old file or the whole new one.
bool replaceDurably(const std::filesystem::path& file, const std::string& body) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, body) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // The new file is in place either way; a folder that cannot be
        // synced (some file systems refuse) is no reason to report failure.
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool validKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\n\r") == std::string_view::npos;
}

}  // namespace

// Blank lines are fine; any other line must be "key=integer".
std::optional<Settings::Values> Settings::parseText(std::string_view text) {
    Values out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const auto eq = line.find('=');
        int value = 0;
        if (eq == std::string::npos || eq == 0 ||
            !parseValue(std::string_view(line).substr(eq + 1), value)) {
            return std::nullopt;
        }
        out[line.substr(0, eq)] = value;
    }
    return out;
}

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return;  // first run: nothing stored yet
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto values = parseText(text.str())) {
        values_ = std::move(*values);
    } else {
        warnOnce("settings-corrupt:" + file_.string(),
                 "settings file " + file_.string() + " is corrupt; starting from empty settings");
    }
}

bool Settings::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Settings::getInteger(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Settings::setInteger(std::string_view key, int value) {
    if (!validKey(key)) {
        warnOnce("settings-bad-key", "a settings key must be non-empty without '=' or newline");
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool Settings::flush() {
    if (file_.empty()) {
        return true;
    }
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) {
            return false;
        }
    }
    std::ostringstream text;
    for (const auto& [key, value] : values_) {
        text << key << '=' << value << '\n';
    }
    return replaceDurably(file_, text.str());
}

std::filesystem::path Settings::defaultFile() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg == '/') {
        base = xdg;
    } else if (home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};  // nowhere to keep them: in memory only
    }
    return base / "little-surgeon" / "settings.txt";
}

}  // namespace engine
