/*
 * Opens an SDL window with an OpenGL ES 2 context and runs an application in it. run() is the main
 * path: window, audio, launch, the frame loop, then any screenshot still owed and the printed
 * figures. Requests for a screenshot, a card or the background are just noted when made, and
 * updateBackground() turns the last two into calls on the application. The SDL handles live in
 * sdl_, and the destructor frees them in an order that keeps the GL context alive until the
 * textures are gone.
 */
#include "desktop_sdl.hpp"
#include "frame_record.hpp"
#include "mixer_audio.hpp"

#include <engine/desktop_platform.hpp>
#include <engine/director.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

// SDL reads these when it creates a window, so they must be set before SDL_CreateWindow. A
// multisampling count of 4 asks for one multisample buffer with 4 samples; 0 asks for none.
void setGlAttributes(const GLContextAttrs& a) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

}  // namespace

DesktopPlatform::DesktopPlatform(DesktopConfig config)
    : config_(std::move(config)), sdl_(std::make_unique<Sdl>(stats_)) {}

DesktopPlatform::~DesktopPlatform() {
    if (sdl_->window) {
        // SDL_mixer must close before SDL does; the director outlives this platform.
        Director::instance().setAudio(std::make_unique<RecordingAudio>());
        sdl_->sound = nullptr;
    }
    // Textures are deleted through GL, so the overlay's and the renderer's must go while the
    // context still exists; the context in turn goes before its window.
    if (sdl_->renderer) {
        sdl_->overlay.releaseTextures(*sdl_->renderer);
        sdl_->renderer.reset();
    }
    if (sdl_->context) {
        SDL_GL_DeleteContext(sdl_->context);
    }
    if (sdl_->window) {
        SDL_DestroyWindow(sdl_->window);
    }
    // Another platform may have become current since, and it must stay so.
    if (current() == this) {
        setCurrent(nullptr);
    }
    SDL_Quit();
}

// Before the window opens the view takes the configured size, afterwards the window's real one.
// SDL gives that in screen units, which on a high-DPI display can be fewer than the pixels drawn.
std::unique_ptr<View> DesktopPlatform::createView(const std::string& name) {
    int w = static_cast<int>(config_.window.width), h = static_cast<int>(config_.window.height);
    if (sdl_->window) {
        SDL_GetWindowSize(sdl_->window, &w, &h);
    }
    return std::make_unique<View>(name, Size(static_cast<float>(w), static_cast<float>(h)));
}

// Holds one name: a second request made before the first is served replaces it.
void DesktopPlatform::requestScreenshot(std::string file) {
    pendingShot_ = std::move(file);
}

void DesktopPlatform::enterBackground() {
    backgroundAsked_ = true;
}
// Withdraws just the host's own request; a minimised window or an open card still keeps the app in
// the background.
void DesktopPlatform::enterForeground() {
    backgroundAsked_ = false;
}

void DesktopPlatform::showStrip(StripPlace place, std::string label, int heightPixels) {
    sdl_->overlay.showStrip(place, std::move(label), heightPixels);
}
void DesktopPlatform::hideStrip(StripPlace place) {
    sdl_->overlay.hideStrip(place);
}
void DesktopPlatform::showCard(std::string title, std::string label) {
    // The host asks from inside a tick; the app goes to the background once it is over.
    sdl_->newCards.emplace_back(std::move(title), std::move(label));
}
// A card still in the queue counts as shown, so a host that asks right after showCard() gets true.
bool DesktopPlatform::isCardShown() const {
    return sdl_->overlay.isCardShown() || !sdl_->newCards.empty();
}

// Three causes put the app in the background: a minimised window, the host's request and an open
// card. The app is told only when the combined answer changes, so minimising while a card is open
// makes no second didEnterBackground().
void DesktopPlatform::updateBackground(Application& app) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& [title, label] : sdl_->newCards) {
        sdl_->overlay.showCard(std::move(title), std::move(label));
        sdl_->cardOpened = now;
    }
    sdl_->newCards.clear();
    // The time runs from the latest card opened; a setting of 0 or less leaves cards open. Closing
    // before the state is worked out below lets the app return in this same call.
    if (config_.cardClosesAfterSeconds > 0 && sdl_->overlay.isCardShown() &&
        std::chrono::duration<double>(now - sdl_->cardOpened).count() >=
            config_.cardClosesAfterSeconds) {
        sdl_->overlay.closeCard();
    }
    const bool want = minimised_ || backgroundAsked_ || sdl_->overlay.isCardShown();
    if (want != inBackground_) {
        inBackground_ = want;
        if (want) {
            app.didEnterBackground();
        } else {
            app.willEnterForeground();
        }
    }
}

bool DesktopPlatform::openWindow(const GLContextAttrs& attrs) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "little-surgeon: no window can be opened: %s\n", SDL_GetError());
        std::fprintf(stderr, "  run without a window: little-surgeon --headless\n");
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    setGlAttributes(attrs);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int w = static_cast<int>(config_.window.width),
              h = static_cast<int>(config_.window.height);
    sdl_->window = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl_->window) {
        // Some displays (a bare X server) offer no visual with alpha or multisampling.
        warnOnce("desktop:visual", std::string("the game's GL attributes are refused (") +
                                       SDL_GetError() + "); trying a plainer visual");
        // The second try keeps the colour and depth bits and asks for zero of the rest. The
        // attributes have to be set again because the new window is created from them.
        setGlAttributes({attrs.red, attrs.green, attrs.blue, 0, attrs.depth, 0, 0});
        sdl_->window = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, flags);
    }
    if (sdl_->window) {
        sdl_->context = SDL_GL_CreateContext(sdl_->window);
    }
    if (!sdl_->context) {
        std::fprintf(stderr, "little-surgeon: no GL ES 2 window: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    // With an interval of 1 each swap waits for the display's refresh, which would hold
    // fast-forward and screenshot runs to real time.
    const bool fast = config_.fastForward || !config_.screenshot.empty();
    SDL_GL_SetSwapInterval(fast ? 0 : 1);
    // Pictures decode on threads of their own; a frame that reaches one
    // still on its way is not shown but drawn again once it is in.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0 when the count is unknown. Taking at least 2 cores gives
    // 1 thread for 0, 1 or 2 cores, and 2 threads from 3 cores up.
    sdl_->renderer = std::make_unique<GlRenderer>(static_cast<int>(std::min(2u, cores - 1)));
    sdl_->renderer->textures().setWaitWhenDrawn(false);
    if (config_.prepareDrawing) {
        sdl_->renderer->prepareDrawing();
    }
    return true;
}

int DesktopPlatform::run(Application& app) {
#ifdef __GLIBC__
    // Pictures pass through buffers of megabytes; each goes back to the
    // system when freed instead of staying in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (!openWindow(app.glContextAttrs())) {
        return 1;
    }
    std::unique_ptr<AudioEngine> backend = config_.mute ? nullptr : makeMixerAudio();
    // The raw pointer is taken before ownership moves into the RecordingAudio below. It is null
    // when muted or when no audio device opens, so users of sound must check it.
    sdl_->sound = backend.get();
    Director::instance().setAudio(std::make_unique<RecordingAudio>(std::move(backend)));

    setCurrent(this);
    if (!app.didFinishLaunching()) {
        return 1;
    }
    if (afterLaunch_) {
        afterLaunch_();
    }
    if (!config_.screenshot.empty() && !config_.screenshotAt) {
        pendingShot_ = config_.screenshot;
    }
    // The variable is in milliseconds: "20" gives 0.02 s. Text that is not a number reads as 0,
    // which makes any frame with measurable thread time count as slow.
    if (const char* ms = std::getenv("LS_SLOW_FRAME_MS")) {
        stats_.slowFrameSeconds = std::atof(ms) / 1000;
    }
    loop(app);
    writeOwedScreenshot(app);
    sdl_->overlay.releaseTextures(*sdl_->renderer);
    // A fresh FrameRecord is enough here, since print() reads nothing but the stats it refers to.
    if (std::getenv("LS_FRAME_STATS")) {
        FrameRecord(stats_).print(stderr, sdl_->renderer->atlasPages());
    }
    return status_;
}

}  // namespace engine
