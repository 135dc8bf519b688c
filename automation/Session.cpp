#include "automation/Session.hpp"

#include "ads/StandInHost.hpp"
#include "app/Globals.hpp"
#include "automation/LevelTable.hpp"
#include "screens/LevelRoutes.hpp"

#include <engine/audio.hpp>
#include <engine/director.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace automation {
namespace {

struct ScriptText {
    std::string text;
    std::string problem;  // empty when the text was read
};

// A pipe is fine (a script may come from another program); a folder opens
// as a stream but reads nothing, so it is told apart first.
ScriptText readAll(const std::string& file) {
    std::stringstream text;
    if (file == "-") {
        text << std::cin.rdbuf();
        return {text.str(), {}};
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return {{}, "it is a folder, not a script"};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {{}, "it cannot be opened"};
    }
    text << in.rdbuf();
    if (in.bad()) {
        return {{}, "it cannot be read"};
    }
    return {text.str(), {}};
}

}  // namespace

Session::Session(const Options& options, Controls controls)
    : options_(options), controls_(std::move(controls)) {}

std::variant<std::unique_ptr<Session>, std::string> Session::create(const Options& options,
                                                                    Controls controls) {
    std::unique_ptr<Session> session(new Session(options, controls));
    if (!options.script.empty()) {
        const auto read = readAll(options.script);
        if (!read.problem.empty()) {
            return "cannot read the script " + options.script + ": " + read.problem;
        }
        auto parsed = parseScript(read.text);
        if (const auto* error = std::get_if<ScriptError>(&parsed)) {
            return options.script + ":" + std::to_string(error->line) + ": " + error->message;
        }
        session->script_ = std::make_unique<ScriptPlayer>(
            std::get<std::vector<Command>>(std::move(parsed)), controls);
    }
    if (options.monkey) {
        // Its own stream, so the game draws the same numbers with or without it.
        session->monkey_ =
            std::make_unique<Monkey>(options.seed.value_or(1) ^ 0x6d6f6e6b6579ULL, *options.monkey,
                                     controls.background, controls.foreground);
    }
    if (options.autoplay) {
        session->bot_ = std::make_unique<Bot>(*options.autoplay, controls.foreground);
        if (!options.toolShots.empty() && controls.screenshot) {
            session->toolShots_ =
                std::make_unique<ToolShots>(options.toolShots, controls.screenshot);
            session->bot_->onToolMoved(
                [shots = session->toolShots_.get()](engine::Vec2 px) { shots->toolMoved(px); });
        }
    }
    return session;
}

void keepWholeLogs() {
    auto& director = engine::Director::instance();
    director.host().keepWholeLog(true);
    if (engine::RecordingAudio* audio = director.audioRecorder()) {
        audio->keepWholeLog(true);
    }
    if (StandInHost* host = StandInHost::current()) {
        host->keepWholeLog(true);
    }
}

void Session::afterLaunch() {
    if (options_.levels) {
        std::cout << levelTableText(levelTable()) << std::flush;
        listed_ = true;
        return;
    }
    // A script reads the logs through its expectations, and a dump prints
    // them: both want every call. Bot and monkey runs keep the latest only,
    // so that a long soak stays flat in memory.
    if (!options_.script.empty() || !options_.dump.empty()) {
        // Comes before the opening level is created, so that the calls made by its scene are kept
        // as well.
        keepWholeLogs();
    }
    if (!options_.start) {
        return;
    }
    // Stage and variant are not passed to createLevelScene, only left in the globals, so all three
    // are set before the scene is built.
    LEVELNO = options_.start->level;
    RSCENENO = options_.start->stage;
    CHAR_NO = options_.start->variant;
    // Without a scene for this level, the current one stays.
    if (auto scene = createLevelScene(LEVELNO)) {
        engine::Director::instance().replaceScene(std::move(scene));
    }
}

bool Session::beforeTick() {
    auto& director = engine::Director::instance();
    if (director.hasEnded() || listed_) {
        return false;
    }
    if (options_.until && director.time() >= *options_.until - 1e-9) {
        return false;
    }
    if (script_ && !script_->finished()) {
        if (script_->beforeTick()) {
            return true;
        }
        if (script_->status() != 0) {
            status_ = 1;
            std::cerr << script_->failure() << '\n';
            return false;
        }
        if (script_->quitting() || !script_->finished()) {
            return false;  // quit, even as the script's last line under --until
        }
    }
    if (monkey_ && monkey_->beforeTick()) {
        return true;
    }
    if (toolShots_ && toolShots_->busy()) {
        toolShots_->beforeTick();  // the bot waits while its tool is photographed
        if (toolShots_->busy()) {
            return true;
        }
    }
    if (toolShots_ && !toolShots_->ok()) {
        status_ = 1;
        std::cerr << toolShots_->problem() << '\n';
        return false;
    }
    if (bot_) {
        if (bot_->beforeTick()) {
            return true;
        }
        if (!bot_->succeeded()) {
            status_ = 1;
            std::cerr << bot_->failure() << '\n';
        }
        return false;
    }
    // Nothing left to play: a headless run stops here unless told how long to run.
    return options_.until.has_value() || (!script_ && !monkey_);
}

void Session::afterTick() {
    if (toolShots_) {
        toolShots_->afterTick();
    }
}

int Session::finish() {
    if (monkey_) {
        std::cout << "monkey: " << monkey_->events() << " input events\n";
    }
    if (bot_) {
        for (const auto& r : bot_->reports()) {
            std::cout << "bot: level " << r.level << " variant " << r.variant << " finished in "
                      << r.gameSeconds << " s of game time with " << r.touches << " touches\n";
        }
    }
    std::string dumpFile = options_.dump;
    // When no dump was asked for, a failed bot run still leaves its state in a file of its own. A
    // failed script without a bot does not.
    if (dumpFile.empty() && status_ != 0 && bot_ && !bot_->succeeded()) {
        dumpFile = "bot-stuck-dump.json";
        std::cerr << "the state is in " << dumpFile << '\n';
    }
    if (!dumpFile.empty() && !writeDump(dumpFile)) {
        std::cerr << "cannot write the dump to " << dumpFile << '\n';
        // An earlier failure keeps its status; otherwise the unwritten dump alone makes the run
        // fail.
        return status_ != 0 ? status_ : 1;
    }
    return status_;
}

}  // namespace automation
