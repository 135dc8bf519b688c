// A row of pictures side by side at one height, each with its file name
// under it: the screenshots of a level played through, so the whole level can
// be looked at in one picture.
#pragma once

#include <string>
#include <vector>

namespace art {

// Writes `out`; false (and why) when a picture cannot be read or the strip
// cannot be written. Pictures are drawn `height` pixels high, `perRow` a row.
bool writeStrip(const std::vector<std::string>& pictures, const std::string& out, int height,
                int perRow, std::string& problem);

}  // namespace art
