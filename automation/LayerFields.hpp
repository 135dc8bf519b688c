// The screen's own state, read from the layer: for a surgery its step state,
// for the level screen its lock.
#pragma once

#include <engine/layer.hpp>

#include <nlohmann/json.hpp>

namespace automation {

struct StepState {
    bool surgery = false;  // false: the layer is not a surgery
    bool toolHeld = false;
    int stitchIndex = 0;
    bool picked[30] = {};
    bool done[30] = {};
    int doneCount() const;
    // The first step neither picked nor done, or -1.
    int firstOpenStep() const;
    // The first step not done, or -1.
    int firstUnfinishedStep() const;
};

StepState stepState(const engine::Layer& layer);
nlohmann::json layerFields(const engine::Layer& layer);

}  // namespace automation
