/*
 * Copies state out of the concrete screen classes so that the bot and the dump need not know them.
 * The layer's type is found by dynamic_cast, and a layer of another type gives a default StepState
 * or an empty object.
 */
#include "automation/LayerFields.hpp"

#include "screens/LevelScreen.hpp"
#include "surgery/SurgeryLayer.hpp"

namespace automation {

int StepState::doneCount() const {
    int n = 0;
    for (bool d : done) {
        n += d ? 1 : 0;
    }
    return n;
}

int StepState::firstOpenStep() const {
    for (int k = 0; k < 30; ++k) {
        // A step that is picked but not done is skipped here, while firstUnfinishedStep would
        // return it.
        if (!picked[k] && !done[k]) {
            return k;
        }
    }
    return -1;
}

int StepState::firstUnfinishedStep() const {
    for (int k = 0; k < 30; ++k) {
        if (!done[k]) {
            return k;
        }
    }
    return -1;
}

StepState stepState(const engine::Layer& layer) {
    StepState s;
    const auto* surgery = dynamic_cast<const SurgeryLayer*>(&layer);
    if (surgery == nullptr) {
        // All steps read as not done here, so callers check surgery first.
        return s;
    }
    s.surgery = true;
    s.toolHeld = surgery->toolHeld;
    s.stitchIndex = surgery->stitchIndex;
    for (int k = 0; k < 30; ++k) {
        s.picked[k] = surgery->picked[k];
        s.done[k] = surgery->done[k];
    }
    return s;
}

nlohmann::json layerFields(const engine::Layer& layer) {
    if (const auto* surgery = dynamic_cast<const SurgeryLayer*>(&layer)) {
        return {{"toolHeld", surgery->toolHeld},
                {"stitchIndex", surgery->stitchIndex},
                {"toolHome", nlohmann::json::array({surgery->toolHome.x, surgery->toolHome.y})},
                {"rubSoundOn", surgery->rubSoundOn},
                {"rubSoundId", surgery->rubSoundId},
                {"picked", surgery->picked},
                {"done", surgery->done}};
    }
    if (const auto* levels = dynamic_cast<const LevelScreen*>(&layer)) {
        return {{"touchLocked", levels->touchLocked}};
    }
    // An object rather than null, because Bot::look calls value() on it, which throws on null.
    return nlohmann::json::object();
}

}  // namespace automation
