#include "automation/ToolShots.hpp"

#include "app/Globals.hpp"
#include "automation/Dump.hpp"
#include "automation/Input.hpp"
#include "surgery/SurgeryLayer.hpp"

#include <engine/director.hpp>
#include <engine/layer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace automation {
namespace {

const SurgeryLayer* runningSurgery() {
    return dynamic_cast<const SurgeryLayer*>(runningLayer());
}

const step::Step* heldRow() {
    const SurgeryLayer* layer = runningSurgery();
    return layer ? layer->heldStep() : nullptr;
}

// The node that follows the finger in the step now in hand.
engine::Node* heldNode(const step::Step& row) {
    return row.held != nullptr ? row.held : row.tool;
}

engine::Vec2 probeInPixels(const SurgeryLayer& layer) {
    const engine::Rect probe = step::Target::boxIn(layer.tipProbe, &layer);
    return nodeToPixels(layer, {probe.midX(), probe.midY()});
}

}  // namespace

ToolShots::ToolShots(std::string folder, std::function<bool(const std::string&)> screenshot)
    : folder_(std::move(folder)), screenshot_(std::move(screenshot)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
}

void ToolShots::shoot(const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d_%s.png", count_, suffix);
    const std::string file = (std::filesystem::path(folder_) / name).string();
    if (!screenshot_ || !screenshot_(file)) {
        problem_ = "cannot write " + file;
    }
}

void ToolShots::toolMoved(engine::Vec2 fingerPx) {
    const SurgeryLayer* layer = runningSurgery();
    const engine::View* view = engine::Director::instance().view();
    if (!ok() || layer == nullptr || heldRow() == nullptr || view == nullptr) {
        return;
    }
    // A tip below the finger lies off the window at the tray: the finger
    // goes up (or down, or sideways) until the probe is in sight. So near an
    // edge, the probe meets no target.
    const engine::Size window = view->frameSize();
    const engine::Vec2 probe = probeInPixels(*layer);
    const float margin = 0.08f * std::min(window.width, window.height);
    const engine::Vec2 inside{std::clamp(probe.x, margin, window.width - margin),
                              std::clamp(probe.y, margin, window.height - margin)};
    if (inside.x != probe.x || inside.y != probe.y) {
        touchMove(fingerPx + (inside - probe));
        if (heldRow() == nullptr) {
            return;  // the move finished the step after all
        }
    }
    ++count_;
    shoot("with");
    phase_ = Phase::WithAsked;
}

void ToolShots::beforeTick() {
    switch (phase_) {
        case Phase::WithAsked:
            phase_ = Phase::WithDrawn;  // and written
            break;
        case Phase::WithoutAsked:
            hiddenTool_->setVisible(true);
            hiddenTool_ = nullptr;
            shoot("again");
            phase_ = Phase::AgainAsked;
            break;
        case Phase::AgainAsked:
            phase_ = Phase::Idle;
            break;
        default:
            break;
    }
}

// The tool is hidden after the tick, so that the frame drawn without it is
// the same moment as the one before; nothing has moved the finger since.
void ToolShots::afterTick() {
    if (phase_ != Phase::WithDrawn) {
        return;
    }
    if (!writeRecord()) {
        phase_ = Phase::Idle;
        return;
    }
    hiddenTool_ = heldNode(*heldRow());
    hiddenTool_->setVisible(false);
    shoot("without");
    phase_ = Phase::WithoutAsked;
}

// Where the probe is, in the window's pixels, and what is held. A tool held
// back under its ceiling is drawn away from the probe on purpose, and a
// hidden one has nothing to show: both are written as not drawn there.
bool ToolShots::writeRecord() {
    const step::Step* row = heldRow();
    nlohmann::json record = {
        {"level", LEVELNO}, {"stage", RSCENENO}, {"patient", CHAR_NO}, {"drawn", false}};
    if (row != nullptr) {
        const engine::Node* tool = heldNode(*row);
        const engine::Vec2 probe = probeInPixels(*runningSurgery());
        record["step"] = row->number;
        record["tool"] = tool->name();
        record["probe"] = {probe.x, probe.y};
        record["drawn"] =
            tool->isVisible() && !(row->heldMaxY && tool->position().y >= *row->heldMaxY);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%03d.json", count_);
    std::ofstream(std::filesystem::path(folder_) / name) << record.dump() << '\n';
    return record["drawn"].get<bool>();
}

}  // namespace automation
