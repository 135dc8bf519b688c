// The placeholder look of each kind of image: buttons are bold and round
// with a pictogram (or a white word), tray icons are light badges filled by
// the picture of their tool, tools are their own silhouettes with no words,
// captions are plain words; scenes are only their shapes.
#pragma once

#include "asset_catalog.hpp"
#include "painter.hpp"

#include <cairo.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace art {

struct Library {
    std::map<std::string, const engine::catalog::Entry*> images;
    std::filesystem::path project;  // where the skeleton atlases live
    std::string language = "en";    // the words of labels and text shapes
};

// True when the image carries words that differ by language (a label or a
// text shape given per language), so each language has a picture of its own.
bool hasWords(const engine::catalog::Entry& e);

// A new surface of the catalogued size with the image drawn; nullptr and a
// reason when the look names something that does not exist.
// `boxes`, when given, receives where each of its texts lies.
cairo_surface_t* drawImage(const engine::catalog::Entry& e, const Library& lib,
                           std::string& problem, std::vector<Painter::Box>* boxes = nullptr);

}  // namespace art
