// Where a text atlas puts each named region on its page, for drawing the
// page the skeleton's regions are cut from.
#pragma once

#include <string>
#include <vector>

namespace art {

struct AtlasRegion {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;  // top-left in the page, y down
};

std::vector<AtlasRegion> readAtlasRegions(const std::string& text);

}  // namespace art
