// A platform turns the outside world into engine calls and back: it makes
// the view, feeds the director input and time, and runs the application.
// Headless runs tick a fixed 1/60 s as fast as the machine allows.
#pragma once

#include <engine/application.hpp>
#include <engine/geometry.hpp>
#include <engine/view.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    // The platform's view of the device screen.
    virtual std::unique_ptr<View> createView(const std::string& name) = 0;
    // Launches the application and runs its frame loop until Director::end()
    // (or until the platform decides to stop). Returns the exit status.
    virtual int run(Application& app) = 0;

    // The platform that is running, for GameApp's start-up.
    static Platform* current();
    static void setCurrent(Platform* platform);
};

inline constexpr double kFixedStep = 1.0 / 60.0;

// No window, no sound device, a fixed clock.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(Size screenPixels = {1080, 1920});
    ~HeadlessPlatform() override;
    std::unique_ptr<View> createView(const std::string& name) override;

    // Launch: installs this platform as current, asks the app for its GL
    // attributes and calls didFinishLaunching.
    void launch(Application& app);
    // One fixed tick (nothing moves while the frame loop is stopped, but
    // the frame still counts).
    void step();
    // Ticks until that much more game time has passed, or the director ends.
    void advance(double seconds);
    // Runs until Director::end(), or until maxSeconds of game time.
    int run(Application& app) override;
    void setMaxSeconds(double seconds) { maxSeconds_ = seconds; }
    // Called after every tick (automation hooks in here).
    void setOnTick(std::function<void()> fn) { onTick_ = std::move(fn); }

    // Background and foreground, as the OS would send them.
    void enterBackground();
    void enterForeground();

    Size screenPixels() const { return screen_; }

private:
    Size screen_;
    Application* app_ = nullptr;
    double maxSeconds_ = 0;  // 0: no limit
    std::function<void()> onTick_;
};

}  // namespace engine
