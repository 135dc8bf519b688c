#include "automation/LevelTable.hpp"

#include "app/Globals.hpp"
#include "automation/Dump.hpp"
#include "screens/LevelRoutes.hpp"

#include <engine/director.hpp>
#include <engine/random.hpp>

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

std::optional<LevelInfo> levelInfo(int level) {
    if (!levelExists(level)) {
        return std::nullopt;
    }
    // Building a scene may draw random numbers: the run that follows draws
    // the same ones as it would without the look.
    engine::Random& random = engine::Director::instance().random();
    const engine::Random numbers = random;
    const int oldLevel = LEVELNO, stage = RSCENENO, patient = CHAR_NO;
    LEVELNO = level;
    CHAR_NO = 1;
    const LevelInfo info{level, stagesOf(level), patientsOf(level)};
    LEVELNO = oldLevel;
    RSCENENO = stage;
    CHAR_NO = patient;
    random = numbers;
    return info;
}

std::vector<LevelInfo> levelTable() {
    std::vector<LevelInfo> table;
    for (int l = 1; l <= kLastLevel; ++l) {
        if (const auto info = levelInfo(l)) {
            table.push_back(*info);
        }
    }
    return table;
}

std::optional<std::string> startRefusal(int level, int stage, int patient) {
    const auto info = levelInfo(level);
    if (!info) {
        std::string levels;
        for (const LevelInfo& l : levelTable()) {
            levels += (levels.empty() ? "" : ", ") + std::to_string(l.level);
        }
        return "there is no level " + std::to_string(level) + "; the levels are " + levels;
    }
    if (stage <= info->stages && patient <= info->patients) {
        return std::nullopt;
    }
    const auto range = [](int last) { return last == 1 ? "1" : "1 to " + std::to_string(last); };
    return "level " + std::to_string(level) + " has " + (info->stages == 1 ? "stage " : "stages ") +
           range(info->stages) + " and " + (info->patients == 1 ? "patient " : "patients ") +
           range(info->patients);
}

std::string levelTableText(const std::vector<LevelInfo>& table) {
    std::ostringstream text;
    for (const LevelInfo& l : table) {
        text << "level " << l.level << " stages " << l.stages << " patients " << l.patients << '\n';
    }
    return text.str();
}

}  // namespace automation
