// Where the installed game keeps its data: the catalog, fonts, particles,
// skeletons and the drawn placeholder art and sounds, in one folder.
#pragma once

#include <filesystem>
#include <optional>

// The data folder of an installed game: the one set when the build was
// configured, or the one that lies where the install rules put it beside
// the running binary (share/little-surgeon for games/little-surgeon).
// Nullopt for a binary in its build tree, which reads the source tree's
// assets and its build's placeholders instead.
std::optional<std::filesystem::path> installedDataFolder();

// The placeholder art and sounds inside a data folder.
inline std::filesystem::path placeholdersIn(const std::filesystem::path& data) {
    return data / "placeholders";
}
