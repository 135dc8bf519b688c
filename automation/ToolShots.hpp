// Pictures of every held tool for the window tests: at the first move of
// each drag the bot makes, the frame as drawn, the next one with the held
// tool hidden and the one after with it back, and where the tool's tip probe
// is. A test then reads the window's own pixels to see that the tool is
// drawn where it acts.
#pragma once

#include <engine/geometry.hpp>
#include <engine/node.hpp>

#include <functional>
#include <string>

namespace automation {

class ToolShots {
public:
    // `screenshot` writes the next drawn frame (the window's).
    ToolShots(std::string folder, std::function<bool(const std::string&)> screenshot);

    // The bot has picked a tool up and moved it once, the finger at
    // `fingerPx`: this frame is drawn as it is and written.
    void toolMoved(engine::Vec2 fingerPx);
    // True while the shots of a hold are being taken; the bot waits, so
    // that the tool stands still between them.
    bool busy() const { return phase_ != Phase::Idle; }
    // Run first in each frame, and after its tick, before it is drawn.
    void beforeTick();
    void afterTick();
    // False once a shot could not be written; `problem` says which.
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

private:
    enum class Phase { Idle, WithAsked, WithDrawn, WithoutAsked, AgainAsked };
    void shoot(const char* suffix);
    // False when the held tool is not drawn at all, or held back on purpose.
    bool writeRecord();

    std::string folder_;
    std::function<bool(const std::string&)> screenshot_;
    Phase phase_ = Phase::Idle;
    int count_ = 0;
    std::string problem_;
    engine::Node* hiddenTool_ = nullptr;
};

}  // namespace automation
