#include "app/DataFolder.hpp"

#ifndef LS_DATA_DIR
#define LS_DATA_DIR ""
#endif
#ifndef LS_DATA_FROM_BINARY
#define LS_DATA_FROM_BINARY "../share/little-surgeon"
#endif

namespace fs = std::filesystem;

namespace {

// A folder counts as the game's data only with a catalog in it.
bool holdsData(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir / "catalog", ec);
}

std::optional<fs::path> besideBinary() {
#ifdef __EMSCRIPTEN__
    // Under node the running program is node itself: nothing lies beside it.
    return std::nullopt;
#else
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec || binary.empty()) {
        return std::nullopt;
    }
    const fs::path data = (binary.parent_path() / LS_DATA_FROM_BINARY).lexically_normal();
    return holdsData(data) ? std::optional(data) : std::nullopt;
#endif
}

}  // namespace

std::optional<fs::path> installedDataFolder() {
    if (const fs::path configured = LS_DATA_DIR; !configured.empty()) {
        return holdsData(configured) ? std::optional(configured) : besideBinary();
    }
    return besideBinary();
}
