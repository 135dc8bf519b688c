// The web platform: the game in a page's canvas through WebGL 1, touches and
// the mouse as touches, Escape and Backspace as the back key, the page being
// hidden or shown as background and foreground, Web Audio sound, data packs
// fetched while the game runs, settings kept in IndexedDB, and the page's
// JavaScript host object behind the host bridge.
//
// The loop is the desktop's: the browser calls once per display frame, game
// time advances in fixed 1/60 s ticks as many as real time asks for (a long
// stall drops what it owes), then the frame draws once. Drawing never
// changes game state. In fast forward (automation in the page) a frame ticks
// for a few milliseconds' worth of work instead of waiting for the clock.
//
// While a newly running scene names images of a pack still on its way, the
// game neither ticks nor draws: the page shows its progress bar over the last
// frame until the pack is in (or, offline, a picture saying the level needs
// the network once). The back key, or the page's own button over that
// picture, leaves the wait through the game's leave-wait callback.
//
// This header includes no Emscripten or GL header.
#pragma once

#include <engine/platform.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct WebConfig {
    bool mute = false;
    bool fastForward = false;
    // The folder the page unpacks the data packs into.
    std::string dataFolder = "/data";
    // The settings store; the page keeps this folder in IndexedDB.
    std::string settingsFile = "/persist/settings.txt";
};

class WebPlatform : public Platform {
public:
    explicit WebPlatform(WebConfig config = {});
    ~WebPlatform() override;

    std::unique_ptr<View> createView(const std::string& name) override;
    // Opens the WebGL context and hands the frame loop to the browser, whose
    // first frames launch the app a step at a time; returns at once (the
    // page keeps the game running). 0 on success, 1 when the canvas has no
    // WebGL.
    int run(Application& app) override;

    // Runs in an animation frame of its own before the app launches (the
    // game reads its catalog there, out of the page's first long task).
    void setBeforeLaunch(std::function<void()> fn) { beforeLaunch_ = std::move(fn); }
    void setAfterLaunch(std::function<void()> fn) { afterLaunch_ = std::move(fn); }
    // Called before every tick (automation gives the tick's input here).
    void setBeforeTick(std::function<void()> fn) { beforeTick_ = std::move(fn); }
    void setOnTick(std::function<void()> fn) { onTick_ = std::move(fn); }
    void setFastForward(bool on) { config_.fastForward = on; }

    // Background and foreground as the page would send them (automation).
    void enterBackground();
    void enterForeground();

    // Starts fetching a data pack ("surgery2") if it is neither in nor on its way.
    void wantPack(const std::string& pack);
    bool hasPack(const std::string& pack) const;

    // The game's way out of a scene still waiting for its packs: it replaces
    // the running scene (without a fade: the waiting scene cannot be drawn).
    void setOnLeaveWait(std::function<void()> fn) { onLeaveWait_ = std::move(fn); }
    bool isWaitingForPacks() const;
    // Leaves the wait through that callback; nothing when nothing waits.
    void leaveWait();

    // Called by the page's glue; not for the game.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    // The start after the GL context, one step per animation frame.
    void launchStep();
    void frame();
    void tickOnce();
    bool waitingForPacks();
    void updateBackground();

    WebConfig config_;
    std::unique_ptr<Impl> impl_;
    Application* app_ = nullptr;
    std::function<void()> beforeLaunch_, afterLaunch_, beforeTick_, onTick_, onLeaveWait_;
};

// Calls a method of the page's host object (window.LittleSurgeonHost):
// nullopt when the page has no such method, else its answer as a string
// ("" for none).
std::optional<std::string> callPageHost(const std::string& method,
                                        std::span<const std::string> args);

}  // namespace engine
