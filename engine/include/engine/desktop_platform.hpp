// The desktop platform: an SDL2 window with a GL ES 2 context, the mouse and
// fingers as touches, Escape and Backspace as the back key, SDL_mixer sound,
// and an overlay on which a stand-in host can show where adverts would be.
//
// The loop: game time advances in fixed 1/60 s ticks, as many as real time
// asks for (an accumulator), so a tick does the same work on every machine;
// every frame then draws once. Drawing never changes game state. With fast
// forward on, each frame is exactly one tick and nothing waits for the clock.
// A frame that reaches a picture still loading is not shown; game time waits
// until it is in, then that frame is drawn again.
//
// This header includes no SDL or GL header.
#pragma once

#include <engine/platform.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DesktopConfig {
    std::string title = "Little Surgeon";
    Size window{540, 960};  // the portrait shape of the phones the layout is tuned for
    bool mute = false;
    // Write a frame as PNG and quit: the first frame, or the first one drawn
    // at or after game time screenshotAt. Runs in fast forward.
    std::string screenshot;
    std::optional<double> screenshotAt;
    // Stop once game time reaches this (0: no limit).
    double maxSeconds = 0;
    bool fastForward = false;
    // Draw a pixel of each kind of texture as the window opens, so that a GL
    // driver that compiles its drawing code (Mesa's software one) does so
    // before the first frame. Off only for a yardstick that draws nothing.
    bool prepareDrawing = true;
    // A card (the stand-in of a full-screen advert) closes by itself this long
    // after it opened, as when a player closes it; 0 waits for the player.
    // Runs that nobody watches (bots, scripts) would otherwise wait for ever.
    double cardClosesAfterSeconds = 0;
};

// Figures of the frames drawn, for measurements: the whole run, its last
// kRecent frames (the scene on screen when the run ended), and every frame
// by the scene that was running when it was drawn.
struct FrameStats {
    static constexpr std::size_t kRecent = 120;
    std::uint64_t frames = 0;
    double cpuSecondsTotal = 0;  // ticks plus draw submission, without the buffer swap
    double cpuSecondsMax = 0;
    int drawCallsMax = 0;
    double secondsToFirstFrame = 0;  // from the platform's construction to the first swap
    // Rings of the last frames.
    std::vector<float> recentCpuSeconds;
    std::vector<int> recentDrawCalls;
    struct Scene {
        std::string name;  // the class of the scene's layer
        // Per frame: the time it took, and how much of it this thread ran
        // (what other programs on the machine took meanwhile is left out).
        std::vector<float> wallSeconds, cpuSeconds;
        int drawCallsMax = 0;
        double residentMbMax = 0;  // sampled every few frames
        double textureMbMax = 0;   // GL storage of pictures and pages
        double pictureMbMax = 0;   // what the pictures take of it
        // Frames not shown because a picture was still on its way, and how
        // long the game waited for them.
        int waits = 0;
        double waitSecondsMax = 0, waitSecondsTotal = 0;
        std::vector<std::string> waitedFor;  // the first few pictures waited for
    };
    std::vector<Scene> scenes;  // in the order they ran

    // Frames whose own-thread time passed slowFrameSeconds, each with what
    // ran in it, so a stutter can be traced to its cause.
    double slowFrameSeconds = 1.0 / 60;
    static constexpr std::size_t kSlowFramesKept = 200;
    struct SlowFrame {
        std::uint64_t frame = 0;  // counted from the run's first, 0
        std::size_t scene = 0;    // index in scenes
        double wallSeconds = 0, cpuSeconds = 0;
        // Own-thread time of its parts: the ticks (and how many), the
        // pictures taken in and sent up before drawing, the drawing.
        int ticks = 0;
        double tickSeconds = 0, pictureSeconds = 0, drawSeconds = 0;
        bool sceneChanged = false;  // the running scene changed in its ticks
        int picturesOnTheSpot = 0;  // loaded when drawn, not ahead
        std::vector<std::string> onTheSpot;
        std::size_t uploadedBytes = 0;
        int texturesMade = 0;  // from pixels: glyph atlases, particle images
        std::size_t texturesMadeBytes = 0;
        int soundsAsked = 0;   // sent to be read on the sound loader's thread
        int soundsLoaded = 0;  // taken in from it
        std::vector<std::string> sounds;
        // Pages of memory the game's thread had to read back from disk: the
        // system took them from a process it found idle (the GL driver's
        // code, say) while the machine ran short of memory.
        long majorFaults = 0;
    };
    std::vector<SlowFrame> slowFrames;  // the first kSlowFramesKept
    std::uint64_t slowFrameCount = 0;
};

enum class StripPlace { Top, TopRectangle };

class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(DesktopConfig config = {});
    ~DesktopPlatform() override;

    std::unique_ptr<View> createView(const std::string& name) override;
    // Opens the window, launches the app and runs until the window closes,
    // Director::end(), the time limit or a screenshot. 0 on success. With
    // LS_FRAME_STATS in the environment it ends by printing the frame figures
    // as one JSON line on standard error.
    int run(Application& app) override;

    // Called once the app has finished launching, before the first tick.
    void setAfterLaunch(std::function<void()> fn) { afterLaunch_ = std::move(fn); }
    // Called before every tick (automation gives the tick's input here); a
    // quit() from it ends the run before that tick.
    void setBeforeTick(std::function<void()> fn) { beforeTick_ = std::move(fn); }
    // Called after every tick.
    void setOnTick(std::function<void()> fn) { onTick_ = std::move(fn); }
    void setFastForward(bool on) { config_.fastForward = on; }
    // Writes the next drawn frame to the file as PNG.
    void requestScreenshot(std::string file);
    // Ends the loop after the current frame.
    void quit() { quit_ = true; }
    // The same for a run whose work is done (its automation finished): a
    // screenshot it still owes is taken of that last moment.
    void endRun() {
        quit_ = true;
        shotOwedAtEnd_ = true;
    }

    // Background and foreground as the OS would send them (the window being
    // minimised or restored does the same).
    void enterBackground();
    void enterForeground();

    // The advert stand-ins, in window pixels over the game. Strips are
    // labelled bars; a card covers the game until the player clicks (or
    // presses the back key), and the app is in the background meanwhile.
    void showStrip(StripPlace place, std::string label, int heightPixels);
    void hideStrip(StripPlace place);
    void showCard(std::string title, std::string label);
    bool isCardShown() const;

    const FrameStats& stats() const { return stats_; }

private:
    struct Sdl;
    bool openWindow(const GLContextAttrs& attrs);
    void loop(Application& app);
    void handleEvents(Application& app);
    void updateBackground(Application& app);
    // False when the frame lacked a picture still loading: it is not shown.
    bool frame(Application& app);
    void writeOwedScreenshot(Application& app);
    bool screenshotDue() const;
    void recordFrame(double wallSeconds, double cpuSeconds);
    void forgetWork();

    DesktopConfig config_;
    std::unique_ptr<Sdl> sdl_;
    std::function<void()> afterLaunch_, beforeTick_, onTick_;
    std::string pendingShot_;
    bool quit_ = false;
    bool shotTaken_ = false;      // the screenshot of the command line is written
    bool shotOwedAtEnd_ = false;  // endRun(): write it even though its time has not come
    int status_ = 0;
    bool minimised_ = false;
    bool backgroundAsked_ = false;
    bool inBackground_ = false;
    // The frame lacked pictures: time stands still until they are in.
    bool waiting_ = false;
    std::chrono::steady_clock::time_point waitStart_;
    FrameStats stats_;
};

}  // namespace engine
