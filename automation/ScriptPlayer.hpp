// Plays an input script frame by frame: before each tick it gives the input
// of that frame, so a script plays the same in a window as headless.
#pragma once

#include "automation/Script.hpp"

#include <engine/geometry.hpp>

#include <functional>
#include <string>
#include <vector>

namespace automation {

// What a script can ask of the platform beyond touches and keys.
struct Controls {
    std::function<void()> background;
    std::function<void()> foreground;
    // Writes the next drawn frame as PNG; null on headless runs.
    std::function<bool(const std::string& file)> screenshot;
};

// Writes a dump to a file, or to standard output for "-"; false on failure.
bool writeDump(const std::string& file);

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<Command> commands, Controls controls);

    // The input of this frame; false once the script has ended (its last
    // command done, quit, or a failed expect).
    bool beforeTick();
    bool finished() const { return next_ >= commands_.size() && !busy(); }
    // A quit, or a failed expect, ends the run even when nothing follows it.
    bool quitting() const { return quit_; }
    // 0 while all is well, 1 after a failed expect or an unwritable dump.
    int status() const { return status_; }
    const std::string& failure() const { return failure_; }

private:
    enum class Gesture { None, Wait, TapUp, Drag, Rub };
    bool busy() const { return gesture_ != Gesture::None; }
    bool continueGesture();        // true: the frame is used up
    bool start(const Command& c);  // true: the frame is used up
    engine::Vec2 pixels(const Command& c, std::size_t i) const;
    void fail(const Command& c, const std::string& why);

    std::vector<Command> commands_;
    Controls controls_;
    std::size_t next_ = 0;
    bool quit_ = false;
    int status_ = 0;
    std::string failure_;

    Gesture gesture_ = Gesture::None;
    int framesLeft_ = 0;
    int frame_ = 0;
    int frames_ = 0;
    engine::Vec2 from_, to_;
    float radius_ = 0;
    int finger_ = 0;  // the touch id of the gesture under way
};

}  // namespace automation
