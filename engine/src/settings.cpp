// The settings file: "key=value" lines, one integer per key, UTF-8. Written
// whole to <file>.tmp and renamed over <file>, so a reader only ever sees the
// old file or the new one.
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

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

bool validKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\n\r") == std::string_view::npos;
}

// False on the first line that is not "key=integer"; blank lines are fine.
bool parse(std::istream& in, std::map<std::string, int, std::less<>>& out) {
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
            return false;
        }
        out[line.substr(0, eq)] = value;
    }
    return true;
}
}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return;  // first run: nothing stored yet
    }
    if (!parse(in, values_)) {
        values_.clear();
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
    const std::string body = text.str();
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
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
