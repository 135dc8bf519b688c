// The host app as the headless and desktop builds see it: it answers every
// method the game calls through the host bridge, keeps a log of the calls
// with game time and arguments, and says how tall the top banner is.
#pragma once

#include <engine/host_bridge.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StandInHost {
public:
    struct Call {
        double t = 0;  // game time of the call
        std::string cls;
        std::string method;
        std::vector<std::string> args;
    };
    using Observer = std::function<void(const Call&)>;

    StandInHost();
    ~StandInHost();
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    // Registers every method the game calls; this host becomes current().
    // The methods stay safe to call after the host is gone: they keep their
    // own share of its state.
    void install(engine::HostBridge& bridge);
    // The installed host of this run, or null.
    static StandInHost* current();

    // The latest calls only (see engine/bounded_log.hpp) unless the whole
    // log is asked for.
    const std::vector<Call>& calls() const;
    void clearCalls();
    void keepWholeLog(bool whole);
    // Calls of one method, any class.
    int count(std::string_view method) const;

    // What "bannerHeight" answers, in screen pixels (0: no banner).
    void setBannerHeight(int pixels);
    int bannerHeight() const;

    // Told of every call after it is logged (the desktop draws placeholder
    // adverts from it).
    void setObserver(Observer observer);

private:
    struct State;
    std::shared_ptr<State> state_;
};
