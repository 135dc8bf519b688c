/*
 * Plays parsed commands as touches, keys, platform calls, dumps and checks, one frame at a time.
 * Each beforeTick first carries on the gesture under way, then starts commands until one uses up
 * the frame. start stores what a longer gesture needs in the gesture fields, in device pixels, and
 * continueGesture works from these alone. A failure or a quit sets quit_, after which no further
 * command starts.
 */
#include "automation/ScriptPlayer.hpp"

#include "automation/Dump.hpp"
#include "automation/Input.hpp"

#include <engine/platform.hpp>

#include <cmath>
#include <fstream>
#include <iostream>
#include <numbers>

namespace automation {
namespace {

// Rounds to the nearest step: with steps of 1/60 s, 0.5 gives 30 and 0.004 gives 0. Callers must
// cope with 0.
int framesFor(double seconds) {
    return static_cast<int>(std::lround(seconds / engine::kFixedStep));
}

// Rubbing circles the point, an eighth of a turn a move.
engine::Vec2 rubPoint(engine::Vec2 centre, float radius, int move) {
    // Move 0 lies radius to the right of the centre, move 2 a quarter turn on, and move 8 is back
    // where move 0 was.
    const double angle = move * std::numbers::pi / 4;
    return {centre.x + radius * static_cast<float>(std::cos(angle)),
            centre.y + radius * static_cast<float>(std::sin(angle))};
}

}  // namespace

bool writeDump(const std::string& file) {
    const std::string text = dumpState().dump(2) + "\n";
    if (file == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A file that did not open leaves the stream failed and the write without effect, so this one
    // test covers opening too.
    return static_cast<bool>(out);
}

ScriptPlayer::ScriptPlayer(std::vector<Command> commands, Controls controls)
    : commands_(std::move(commands)), controls_(std::move(controls)) {}

// Reads the pair at i and i + 1. Layer points are converted when the command starts, so a gesture
// keeps its pixels even if the layer moves under it.
engine::Vec2 ScriptPlayer::pixels(const Command& c, std::size_t i) const {
    const engine::Vec2 p{static_cast<float>(c.args[i]), static_cast<float>(c.args[i + 1])};
    return c.screen ? p : layerToPixels(p);
}

// Only records the failure; the loop in beforeTick then stops on quit_, so a later command cannot
// overwrite the message.
void ScriptPlayer::fail(const Command& c, const std::string& why) {
    status_ = 1;
    failure_ = "script line " + std::to_string(c.line) + ": " + why;
    quit_ = true;
}

bool ScriptPlayer::beforeTick() {
    if (quit_) {
        return false;
    }
    // A gesture that ends returns false, and the next command starts in the same frame: after a
    // tap, the touch up shares its frame with whatever follows.
    if (busy() && continueGesture()) {
        return true;
    }
    while (!quit_ && next_ < commands_.size()) {
        if (start(commands_[next_++])) {
            return true;
        }
    }
    return !quit_ && busy();
}

bool ScriptPlayer::continueGesture() {
    switch (gesture_) {
        case Gesture::Wait:
            // start already used the first frame. A wait of 3 frames returns true here twice, and
            // on the third call the next command begins.
            if (--framesLeft_ > 0) {
                return true;
            }
            break;
        case Gesture::TapUp:
            touchUp(from_, finger_);
            break;
        case Gesture::Drag: {
            ++frame_;
            // frame_ runs from 1 to frames_, so t ends at exactly 1. The last move and the touch
            // up fall in one frame, and the up uses to_ itself, free of rounding.
            const float t = static_cast<float>(frame_) / static_cast<float>(frames_);
            touchMove(from_ + (to_ - from_) * t, finger_);
            if (frame_ < frames_) {
                return true;
            }
            touchUp(to_, finger_);
            break;
        }
        case Gesture::Rub:
            // Gives frames_ moves, one a frame, and then lets go at the centre in a frame after
            // the last. A count of 0 leaves just the down and the up.
            if (frame_ < frames_) {
                touchMove(rubPoint(from_, radius_, frame_++), finger_);
                return true;
            }
            touchUp(from_, finger_);
            break;
        case Gesture::None:
            break;
    }
    gesture_ = Gesture::None;
    return false;
}

bool ScriptPlayer::start(const Command& c) {
    using Kind = Command::Kind;
    switch (c.kind) {
        case Kind::Wait:
            framesLeft_ = framesFor(c.args[0]);
            // A wait that rounds to no frames lets the next command start at once.
            if (framesLeft_ <= 0) {
                return false;
            }
            gesture_ = Gesture::Wait;
            return true;
        case Kind::Tap:
            from_ = pixels(c, 0);
            finger_ = c.finger;
            touchDown(from_, finger_);
            gesture_ = Gesture::TapUp;
            return true;
        case Kind::Down:
            touchDown(pixels(c, 0), c.finger);
            return false;
        case Kind::Move:
            touchMove(pixels(c, 0), c.finger);
            return false;
        case Kind::Up:
            touchUp(pixels(c, 0), c.finger);
            return false;
        case Kind::Drag:
            from_ = pixels(c, 0);
            to_ = pixels(c, 2);
            // The time may be left out and is then half a second. At least one frame is needed, as
            // continueGesture divides by frames_.
            frames_ = std::max(1, framesFor(c.args.size() > 4 ? c.args[4] : 0.5));
            frame_ = 0;
            finger_ = c.finger;
            touchDown(from_, finger_);
            gesture_ = Gesture::Drag;
            return true;
        case Kind::Rub: {
            from_ = pixels(c, 0);
            // The radius is in the coordinates of the command: measure it there.
            const engine::Vec2 edge =
                c.screen ? from_ + engine::Vec2{static_cast<float>(c.args[2]), 0}
                         : layerToPixels({static_cast<float>(c.args[0] + c.args[2]),
                                          static_cast<float>(c.args[1])});
            // For "rub 100 50 20 8" the edge is the layer point (120, 50) turned into pixels, so
            // the radius takes on the scale of the layer.
            radius_ = edge.distance(from_);
            frames_ = static_cast<int>(c.args[3]);
            frame_ = 0;
            finger_ = c.finger;
            touchDown(from_, finger_);
            gesture_ = Gesture::Rub;
            return true;
        }
        case Kind::KeyBack:
            backKey();
            return false;
        case Kind::Background:
            // Calling an empty std::function would throw, so a run without this control passes
            // over the command.
            if (controls_.background) {
                controls_.background();
            }
            return false;
        case Kind::Foreground:
            if (controls_.foreground) {
                controls_.foreground();
            }
            return false;
        case Kind::Dump:
            if (!writeDump(c.text)) {
                fail(c, "cannot write the dump to " + c.text);
            }
            return false;
        case Kind::Screenshot:
            // A missing screenshot control is not a failure, so the same script can also run
            // headless.
            if (!controls_.screenshot) {
                std::cerr << "script line " << c.line << ": screenshots need a window; skipped\n";
            } else if (!controls_.screenshot(c.text)) {
                fail(c, "cannot write the screenshot " + c.text);
            }
            return false;
        case Kind::Expect: {
            // The state is read before this frame's tick. What a tick brings about can be seen
            // only after a command that uses up a frame, such as a wait.
            const nlohmann::json state = dumpState();
            const nlohmann::json::json_pointer pointer(c.text);
            // A value the dump does not have reads as null, so a script can
            // expect that something is absent.
            const nlohmann::json actual =
                state.contains(pointer) ? state.at(pointer) : nlohmann::json();
            if (!compare(actual, c.op, c.value)) {
                fail(c, "expect " + c.text + " " + opName(c.op) + " " + c.value.dump() +
                            " failed: it is " + actual.dump());
            }
            return false;
        }
        case Kind::Quit:
            quit_ = true;
            return false;
    }
    return false;
}

}  // namespace automation
