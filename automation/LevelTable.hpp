// What levels the game holds, as the e2e tests list their runs from it:
// every level that exists, how many stages it has and how many patients the
// level screen draws for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace automation {

struct LevelInfo {
    int level = 0;
    int stages = 0;
    int patients = 0;
};

// Builds each stage of each level once to see whether it is there; the
// globals it sets to do so are put back afterwards.
std::vector<LevelInfo> levelTable();
// The same for one level; nullopt when the game has no such level.
std::optional<LevelInfo> levelInfo(int level);
// Why a --start point is not in the game ("level 4 has stages 1 to 2 and
// patients 1 to 2"), or nullopt when it is.
std::optional<std::string> startRefusal(int level, int stage, int patient);
// One line per level: "level 6 stages 5 patients 2".
std::string levelTableText(const std::vector<LevelInfo>& table);

}  // namespace automation
