// Level numbers to scene factories, shared by the loading screen and the
// level screen: adding a surgery is one line in LevelRoutes.cpp.
#pragma once

#include <engine/layer.hpp>

#include <memory>

// The surgery scene of a level at the current RSCENENO, or null when the
// level has no surgery (yet).
std::unique_ptr<engine::Scene> createLevelScene(int level);
bool levelExists(int level);
