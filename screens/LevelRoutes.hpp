// Level numbers to scene factories, shared by the loading screen and the
// level screen: adding a surgery is one line in LevelRoutes.cpp.
#pragma once

#include <engine/director.hpp>
#include <engine/layer.hpp>

#include <memory>

// The surgery scene of a level at the current RSCENENO, or null when the
// level has no surgery (yet).
std::unique_ptr<engine::Scene> createLevelScene(int level);
bool levelExists(int level);
// How many patients the level screen draws CHAR_NO from when it opens a level.
int patientsOf(int level);

// Where a level number leads: 0 the title screen, a level with a surgery
// that surgery (both with a 0.5 s fade), anything else the level screen
// (1 s fade).
struct LevelDestination {
    std::unique_ptr<engine::Scene> scene;
    engine::Fade fade;
};
LevelDestination destinationFor(int level);

// Replaces the running scene with the destination of the level number.
void openDestination(int level);
