#include "desktop_sdl.hpp"
#include "frame_record.hpp"
#include "mixer_audio.hpp"

#include <engine/desktop_platform.hpp>
#include <engine/director.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ticks owed after a long stall are dropped, so the game does not race to catch up.
constexpr double kMaxCatchUp = 0.25;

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
    }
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
    if (current() == this) {
        setCurrent(nullptr);
    }
    SDL_Quit();
}

std::unique_ptr<View> DesktopPlatform::createView(const std::string& name) {
    int w = static_cast<int>(config_.window.width), h = static_cast<int>(config_.window.height);
    if (sdl_->window) {
        SDL_GetWindowSize(sdl_->window, &w, &h);
    }
    return std::make_unique<View>(name, Size(static_cast<float>(w), static_cast<float>(h)));
}

void DesktopPlatform::requestScreenshot(std::string file) {
    pendingShot_ = std::move(file);
}

void DesktopPlatform::enterBackground() {
    backgroundAsked_ = true;
}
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
bool DesktopPlatform::isCardShown() const {
    return sdl_->overlay.isCardShown() || !sdl_->newCards.empty();
}

void DesktopPlatform::updateBackground(Application& app) {
    for (auto& [title, label] : sdl_->newCards) {
        sdl_->overlay.showCard(std::move(title), std::move(label));
    }
    sdl_->newCards.clear();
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
    const bool fast = config_.fastForward || !config_.screenshot.empty();
    SDL_GL_SetSwapInterval(fast ? 0 : 1);
    sdl_->renderer = std::make_unique<GlRenderer>();
    return true;
}

int DesktopPlatform::run(Application& app) {
    if (!openWindow(app.glContextAttrs())) {
        return 1;
    }
    std::unique_ptr<AudioEngine> backend = config_.mute ? nullptr : makeMixerAudio();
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
    loop(app);
    sdl_->overlay.releaseTextures(*sdl_->renderer);
    if (std::getenv("LS_FRAME_STATS")) {
        FrameRecord(stats_).print(stderr, sdl_->renderer->atlasPages());
    }
    return status_;
}

void DesktopPlatform::loop(Application& app) {
    Clock::time_point last = Clock::now();
    double owed = 0;
    while (!quit_ && !Director::instance().hasEnded()) {
        handleEvents(app);
        updateBackground(app);
        if (quit_) {
            break;
        }
        const bool fast = config_.fastForward || !config_.screenshot.empty();
        const Clock::time_point now = Clock::now();
        owed = std::min(owed + std::chrono::duration<double>(now - last).count(), kMaxCatchUp);
        last = now;
        if (fast) {
            owed = kFixedStep;
        } else if (owed < kFixedStep) {
            SDL_Delay(static_cast<Uint32>((kFixedStep - owed) * 1000));
            continue;
        }
        // The frame's figures leave out the automation hooks (a bot thinking
        // is not the game's work).
        const Clock::time_point work = Clock::now();
        const double workCpu = threadCpuSeconds();
        double hookWall = 0, hookCpu = 0;
        auto hook = [&](const std::function<void()>& fn) {
            const Clock::time_point t0 = Clock::now();
            const double c0 = threadCpuSeconds();
            fn();
            hookWall += secondsSince(t0);
            hookCpu += threadCpuSeconds() - c0;
        };
        while (owed >= kFixedStep && !quit_ && !Director::instance().hasEnded()) {
            if (beforeTick_) {
                hook(beforeTick_);
                if (quit_) {
                    break;
                }
            }
            Director::instance().tick(kFixedStep);
            if (onTick_) {
                hook(onTick_);
            }
            owed -= kFixedStep;
            updateBackground(app);
        }
        frame(app);
        recordFrame(secondsSince(work) - hookWall, threadCpuSeconds() - workCpu - hookCpu);
        SDL_GL_SwapWindow(sdl_->window);
        if (stats_.frames == 1) {
            stats_.secondsToFirstFrame = secondsSince(sdl_->created);
        }
        if (config_.maxSeconds > 0 && Director::instance().time() >= config_.maxSeconds) {
            break;
        }
    }
}

void DesktopPlatform::recordFrame(double wallSeconds, double cpuSeconds) {
    sdl_->record.add(Director::instance().runningScene(), wallSeconds, cpuSeconds,
                     sdl_->renderer->drawCalls());
}

bool DesktopPlatform::screenshotDue() const {
    return !config_.screenshot.empty() && config_.screenshotAt &&
           Director::instance().time() + 1e-9 >= *config_.screenshotAt;
}

void DesktopPlatform::frame(Application&) {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &dw, &dh);
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    Director& director = Director::instance();
    const Size space =
        director.view() ? director.view()->visibleSize() : Size(float(ww), float(wh));
    GlRenderer& r = *sdl_->renderer;
    // A few milliseconds a frame go to the pictures of a scene that has just
    // started, so its first frame does not decode them all at once.
    sdl_->prefetch.watch(director.runningScene());
    sdl_->prefetch.load(r, std::chrono::milliseconds(6));
    r.beginFrame(dw, dh, space);
    director.draw(r);
    sdl_->overlay.draw(r, static_cast<float>(ww), static_cast<float>(wh));
    r.endFrame();

    if (screenshotDue()) {
        pendingShot_ = config_.screenshot;
    }
    if (!pendingShot_.empty()) {
        const bool ok = r.writeScreenshot(pendingShot_);
        if (!ok) {
            std::fprintf(stderr, "little-surgeon: cannot write %s\n", pendingShot_.c_str());
        }
        const bool finalShot = pendingShot_ == config_.screenshot;
        pendingShot_.clear();
        if (finalShot) {
            status_ = ok ? 0 : 1;
            quit_ = true;
        }
    }
}

}  // namespace engine
