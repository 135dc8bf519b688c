#include "automation/LevelTable.hpp"

#include "app/Globals.hpp"
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"

#include <sstream>

namespace automation {
namespace {

constexpr int kLastLevel = 6;
constexpr int kMostStages = 20;

// The nodes a level's layer holds when built at this stage. A stage a
// surgery does not have builds nothing beyond the nodes every surgery makes,
// as stage 0 does.
std::size_t nodesAt(int level, int stage) {
    RSCENENO = stage;
    const auto scene = createLevelScene(level);
    const engine::Layer* layer = scene ? screenLayer(scene.get()) : nullptr;
    return layer ? layer->children().size() : 0;
}

int stagesOf(int level) {
    const std::size_t bare = nodesAt(level, 0);
    int stages = 0;
    while (stages < kMostStages && nodesAt(level, stages + 1) > bare) {
        ++stages;
    }
    return stages;
}

}  // namespace

std::vector<LevelInfo> levelTable() {
    const int level = LEVELNO, stage = RSCENENO, patient = CHAR_NO;
    std::vector<LevelInfo> table;
    for (int l = 1; l <= kLastLevel; ++l) {
        if (levelExists(l)) {
            LEVELNO = l;
            CHAR_NO = 1;
            table.push_back({l, stagesOf(l), patientsOf(l)});
        }
    }
    LEVELNO = level;
    RSCENENO = stage;
    CHAR_NO = patient;
    return table;
}

std::string levelTableText(const std::vector<LevelInfo>& table) {
    std::ostringstream text;
    for (const LevelInfo& l : table) {
        text << "level " << l.level << " stages " << l.stages << " patients " << l.patients << '\n';
    }
    return text.str();
}

}  // namespace automation
