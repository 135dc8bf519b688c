// The settings file: "key=value" lines, one integer per key, UTF-8. Written
// whole to <file>.tmp, synced, and renamed over <file>, so a reader (or the
// next start after a crash or power cut) only ever sees the old file or the
// new one.
#include <engine/file_read.hpp>
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
// power cut the name points at the old file or the whole new one. On failure
// why says which step failed and the system's reason.
bool replaceDurably(const std::filesystem::path& file, const std::string& body, std::string& why) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, body);
    if (!written) {
        why = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    } else if (::fsync(fd) != 0) {
        written = false;
        why = "cannot sync " + tmp.string() + ": " + std::strerror(errno);
    }
    if (::close(fd) != 0 && written) {
        written = false;
        why = "cannot close " + tmp.string() + ": " + std::strerror(errno);
    }
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        why = "cannot rename " + tmp.string() + " over it: " + ec.message();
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

// An editor's byte-order mark, skipped at the start of the file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A key that begins with the mark would lose it on the next read when it
// came first in the file, so it is no key.
bool validKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\n\r") == std::string_view::npos &&
           !key.starts_with(kByteOrderMark);
}

// A key as read back: what validKey allows, in UTF-8 and without control
// characters (a NUL byte or UTF-16 text is damage, not a name).
bool readableKey(std::string_view key) {
    if (!validKey(key)) {
        return false;
    }
    for (std::size_t i = 0; i < key.size();) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xe  ? 3
                                   : (c >> 3) == 0x1e ? 4
                                                      : 0;
        if (length == 0 || (length > 1 && c < 0xc2) || i + length > key.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(key[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Settings are a few short lines; anything larger is not a settings file.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string lineList(const std::vector<std::size_t>& lines) {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(lines.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    if (lines.size() > shown) {
        out += " and " + std::to_string(lines.size() - shown) + " more";
    }
    return out;
}

}  // namespace

// Blank lines are fine; any other line must be "key=integer". A line that is
// not is dropped on its own, so one bad line costs no other key.
Settings::Parsed Settings::parseText(std::string_view text) {
    Parsed out;
    // An editor's byte-order mark is no part of the first key.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        const auto eq = line.find('=');
        int value = 0;
        if (eq == std::string_view::npos || !readableKey(line.substr(0, eq)) ||
            !parseValue(line.substr(eq + 1), value)) {
            out.droppedLines.push_back(number);
            continue;
        }
        out.values.insert_or_assign(std::string(line.substr(0, eq)), value);
    }
    return out;
}

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        return;
    }
    const FileRead read = readRegularFile(file_, kMaxSettingsBytes);
    if (read.missing) {
        return;  // first run: nothing stored yet
    }
    if (!read.bytes) {
        warnOnce("settings-unreadable:" + file_.string(),
                 "settings file " + file_.string() + " is refused (" + read.why +
                     "); starting from the default settings");
        return;
    }
    Parsed parsed = parseText(*read.bytes);
    values_ = std::move(parsed.values);
    if (!parsed.droppedLines.empty()) {
        warnOnce("settings-corrupt:" + file_.string(),
                 "settings file " + file_.string() + ": line " + lineList(parsed.droppedLines) +
                     " is not key=integer and was dropped; the other " +
                     std::to_string(values_.size()) + " settings are kept");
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
    std::string why;
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) {
            why = "cannot make the folder " + file_.parent_path().string() + ": " + ec.message();
        }
    }
    std::ostringstream text;
    for (const auto& [key, value] : values_) {
        text << key << '=' << value << '\n';
    }
    if (why.empty() && replaceDurably(file_, text.str(), why)) {
        return true;
    }
    // Said once for each reason: a disk that stays full is one line, not one
    // a coin.
    warnOnce(
        "settings-unsaved:" + file_.string() + ":" + why,
        "settings not saved to " + file_.string() + " (" + why + "); it keeps what it held before");
    return false;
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
