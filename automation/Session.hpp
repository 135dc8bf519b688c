// One automated run: the command line's script, monkey and bot, played in
// that order, frame by frame, then the dump and the exit status.
#pragma once

#include "app/Options.hpp"
#include "automation/Bot.hpp"
#include "automation/Monkey.hpp"
#include "automation/ScriptPlayer.hpp"
#include "automation/ToolShots.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace automation {

// Every call of the audio, host bridge and stand-in host logs from now on,
// not only the latest.
void keepWholeLogs();

class Session {
public:
    // An error (exit status 2) when the script cannot be read or has a
    // malformed line.
    static std::variant<std::unique_ptr<Session>, std::string> create(const Options& options,
                                                                      Controls controls);

    // After GameApp's start-up: --levels prints the level table; --start
    // opens its level in place of the loading screen.
    void afterLaunch();
    // The input of this frame; false once the run should stop.
    bool beforeTick();
    // After the frame's tick, before it is drawn (windowed runs).
    void afterTick();
    // Writes the dump, reports the bot's levels; returns the exit status.
    int finish();

private:
    Session(const Options& options, Controls controls);

    Options options_;
    Controls controls_;
    std::unique_ptr<ScriptPlayer> script_;
    std::unique_ptr<Monkey> monkey_;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<ToolShots> toolShots_;
    int status_ = 0;
    bool listed_ = false;  // --levels: the table is printed, nothing more runs
};

}  // namespace automation
