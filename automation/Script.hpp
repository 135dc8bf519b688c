// Input scripts: one command a line, for scenario tests and bug reports that
// replay exactly. Coordinates are in the running screen's layer space unless
// the command starts with "screen" (device pixels, origin top-left); a touch
// command may start with "finger N" to touch with another finger than 0.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace automation {

struct Command {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Rub,
        KeyBack,
        Background,
        Foreground,
        Dump,
        Screenshot,
        Expect,
        Quit,
    };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

    Kind kind = Kind::Wait;
    int line = 0;
    bool screen = false;       // coordinates in device pixels
    int finger = 0;            // the touch id of a touch command
    std::vector<double> args;  // numbers in the order written
    std::string text;          // file name or JSON pointer
    Op op = Op::Eq;
    nlohmann::json value;  // expected value
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The whole script or the first malformed line; nothing runs of a script with
// an error in it. Every number must be finite and within its command's
// range (coordinates, a day of seconds, a million rub moves), so that no
// value the player could not give reaches the game.
std::variant<std::vector<Command>, ScriptError> parseScript(const std::string& text);

// Compares a dump value with an expectation; numbers compare as numbers,
// everything else only with == and !=.
bool compare(const nlohmann::json& actual, Command::Op op, const nlohmann::json& expected);
const char* opName(Command::Op op);

}  // namespace automation
