// Home-screen and menu icons, made from the loading screen's art: the centre
// square of its background with the title laid over it.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

// One icon: its side in pixels and the PNG file to write.
using IconFile = std::pair<int, std::filesystem::path>;

// Writes each icon; false (with a message) when a picture cannot be read or
// an icon written.
bool writeIcons(const std::filesystem::path& background, const std::filesystem::path& title,
                const std::vector<IconFile>& icons);

// The web page's maskable icon: the same picture with the title small enough
// to stay inside the maskable safe zone, the circle four fifths of the side
// across that every mask a phone applies keeps.
bool writeMaskableIcon(const std::filesystem::path& background, const std::filesystem::path& title,
                       const IconFile& icon);
