/*
 * Reads a text atlas line by line into named rectangles. A blank line ends a page, the first line
 * without a colon after it names the page's image, and later lines without a colon each start a
 * region. Lines with a colon fill in the region last started, or are skipped while there is none.
 */
#include "atlas_regions.hpp"

#include <sstream>

namespace art {
namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The stream skips blanks, so "2, 4" and "2,4" both give 2 and 4.
bool pair(const std::string& value, double& a, double& b) {
    std::istringstream in(value);
    char comma = 0;
    return static_cast<bool>(in >> a >> comma >> b) && comma == ',';
}

}  // namespace

std::vector<AtlasRegion> readAtlasRegions(const std::string& text) {
    std::vector<AtlasRegion> regions;
    std::istringstream in(text);
    std::string raw;
    bool pageNameNext = true;
    AtlasRegion* current = nullptr;
    while (std::getline(in, raw)) {
        const std::string line = trim(raw);
        if (line.empty()) {
            pageNameNext = true;
            current = nullptr;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            if (pageNameNext) {
                pageNameNext = false;  // the page's image file
            } else {
                regions.push_back({line});
                // Taken afresh after each push_back, since growth may move the regions and leave
                // an older pointer dangling.
                current = &regions.back();
            }
            continue;
        }
        // This keeps a page's own "size" line from being read as a region's.
        if (current == nullptr) {
            continue;  // a page property
        }
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        if (key == "xy") {
            pair(value, current->x, current->y);
        } else if (key == "size") {
            pair(value, current->width, current->height);
        }
    }
    return regions;
}

}  // namespace art
