// The placeholder look of each kind of image: buttons are bold and round
// with a pictogram (or a white word), tray icons are light badges filled by
// the picture of their tool, tools are their own silhouettes with no words,
// captions are plain words; scenes are only their shapes.
#pragma once

#include "asset_catalog.hpp"

#include <cairo.h>
#include <filesystem>
#include <map>
#include <string>

namespace art {

struct Library {
    std::map<std::string, const engine::catalog::Entry*> images;
    std::filesystem::path project;  // where the skeleton atlases live
};

// A new surface of the catalogued size with the image drawn; nullptr and a
// reason when the look names something that does not exist.
cairo_surface_t* drawImage(const engine::catalog::Entry& e, const Library& lib,
                           std::string& problem);

}  // namespace art
