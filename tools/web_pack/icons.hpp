// The web page's home-screen icons, 192 and 512 pixels square.
#pragma once

#include <filesystem>

// Writes icon-192.png and icon-512.png into outDir; false (with a message)
// when a picture cannot be read or an icon written.
bool writeIcons(const std::filesystem::path& background, const std::filesystem::path& title,
                const std::filesystem::path& outDir);
