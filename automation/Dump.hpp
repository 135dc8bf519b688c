// The state dump: everything a test, a bug report or the bot needs to know
// about the running game, as JSON (documented in docs/automation.md).
#pragma once

#include <engine/layer.hpp>

#include <nlohmann/json.hpp>

namespace automation {

class HostLog;

// The screen's layer of a scene: its first child that is a layer.
engine::Layer* screenLayer(engine::Scene* scene);
engine::Layer* runningLayer();
// The layer's class name as written in the code ("Surgery1", "LevelScreen").
std::string layerClass(const engine::Node* layer);

nlohmann::json dumpState();
nlohmann::json dumpNode(const engine::Node& node);
// The current hint of a layer (its child with the hint tag), or null.
nlohmann::json dumpHint(const engine::Node* layer);

}  // namespace automation
