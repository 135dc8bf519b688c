// The bot plays from what a player sees: the hint and the node tree. It may
// read the surgery's step state to know that a step is done, never its step
// tables: where a hint and the art disagree it fails rather than cheats.
#pragma once

#include "automation/LayerFields.hpp"

#include <engine/geometry.hpp>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace automation {

class Bot {
public:
    struct Report {
        int level = 0;
        int variant = 0;
        double gameSeconds = 0;
        int touches = 0;
    };

    // Plays the levels in order from the level screen; an empty list means
    // every level that exists.
    explicit Bot(std::vector<int> levels, std::function<void()> foreground = {});

    // The input of this frame; false once done or stuck.
    bool beforeTick();
    bool succeeded() const { return done_ && failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::vector<Report>& reports() const { return reports_; }
    // Called after each pick-up once the finger has moved, on the spot
    // where it pressed (given in device pixels), so that the tool is drawn
    // in hand before the search for its drop begins.
    void onToolMoved(std::function<void(engine::Vec2)> call) { toolMoved_ = std::move(call); }

private:
    enum class Phase { Look, Holding };
    void look();
    void surgery(engine::Layer& layer, const StepState& state);
    void holding(engine::Layer& layer, const StepState& state);
    void tapNode(const char* name);
    void tapLayerPoint(engine::Vec2 p);
    void press(engine::Vec2 layerPoint);
    void noteProgress();
    void checkStuck();
    std::vector<engine::Vec2> searchPath(engine::Vec2 target) const;
    float progressValue() const;

    std::vector<int> levels_;
    std::size_t nextLevel_ = 0;
    std::function<void()> foreground_;
    std::function<void(engine::Vec2)> toolMoved_;
    bool done_ = false;
    std::string failure_;
    std::vector<Report> reports_;

    Phase phase_ = Phase::Look;
    int waitFrames_ = 0;
    double lastProgressTime_ = 0;
    std::string progressKey_;
    nlohmann::json lastHint_;
    int touches_ = 0;
    int levelTouchesStart_ = 0;
    double levelStart_ = 0;
    int currentLevel_ = 0;

    // a held tool's search for its drop
    std::vector<engine::Vec2> path_;
    std::size_t pathIndex_ = 0;
    engine::Vec2 finger_;
    float lastProgress_ = 0;
    int rubbing_ = 0;  // moves left rubbing around a point that counts
    int holdStep_ = -1;
    int holdDone_ = 0;
};

}  // namespace automation
