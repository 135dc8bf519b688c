// Where the game keeps its settings (the coin store among them).
#pragma once

#include <engine/settings.hpp>

#include <memory>

// The game played in a window keeps them in the file in the user's data
// folder (in memory only when there is no such folder). Headless runs keep
// them in memory, so that tests and replays never depend on what a player's
// own file holds, nor change it.
std::unique_ptr<engine::Settings> settingsStoreFor(bool windowed);
