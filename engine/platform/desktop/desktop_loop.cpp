// The desktop frame loop: fixed ticks from an accumulator, then one frame.
//
// A frame that reaches a picture still on its way (a scene entered without
// a fade, or one whose pictures were not in by a fade's midpoint) is not
// shown: the window keeps the last frame, game time waits, and once the
// pictures are in the same moment is drawn again. So no frame stalls on a
// picture and none shows a hole where one should be.
#include "desktop_sdl.hpp"
#include "mixer_audio.hpp"

#include <engine/director.hpp>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Ticks owed after a long stall are dropped, so the game does not race to catch up.
constexpr double kMaxCatchUp = 0.25;
// A drawn frame's share of time for sending pixels up.
constexpr double kFrameUploadSeconds = 0.003;
// In each turn of a wait, when no frame is being drawn: the turns come a
// millisecond apart, faster than pictures decode, and pixels beyond what a
// turn sends up stay in the loader rather than in memory beside their
// textures.
constexpr std::size_t kWaitUploadBytes = std::size_t(4) << 20;
// A wait longer than this draws the frame with its pictures loaded on the spot.
constexpr double kLongestWait = 2.0;

}  // namespace

void DesktopPlatform::loop(Application& app) {
    Clock::time_point last = Clock::now();
    double owed = 0;
    bool redraw = false;  // draw the frame that waited, without ticking first
    while (!quit_ && !Director::instance().hasEnded()) {
        handleEvents(app);
        updateBackground(app);
        if (quit_) {
            break;
        }
        if (waiting_) {
            TextureStore& pictures = sdl_->renderer->textures();
            pictures.pump(kWaitUploadBytes);
            const double waited = secondsSince(waitStart_);
            if (pictures.waitingForMissed() && waited < kLongestWait) {
                SDL_Delay(1);
                continue;
            }
            pictures.setWaitWhenDrawn(waited >= kLongestWait);
            sdl_->record.addWait(Director::instance().runningScene(), waited, pictures.missed());
            waiting_ = false;
            redraw = true;
            last = Clock::now();
            owed = 0;
        }
        const bool fast = config_.fastForward || !config_.screenshot.empty();
        const Clock::time_point now = Clock::now();
        owed = std::min(owed + std::chrono::duration<double>(now - last).count(), kMaxCatchUp);
        last = now;
        if (fast) {
            owed = kFixedStep;
        } else if (owed < kFixedStep && !redraw) {
            SDL_Delay(static_cast<Uint32>((kFixedStep - owed) * 1000));
            continue;
        }
        // The frame's figures leave out the automation hooks (a bot thinking
        // is not the game's work).
        const Clock::time_point work = Clock::now();
        const double workCpu = threadCpuSeconds();
        const long workFaults = threadMajorFaults();
        const Scene* before = Director::instance().runningScene();
        sdl_->work = {};
        forgetWork();  // what ran between frames (a wait's uploads) is no frame's
        double hookWall = 0, hookCpu = 0;
        auto hook = [&](const std::function<void()>& fn) {
            const Clock::time_point t0 = Clock::now();
            const double c0 = threadCpuSeconds();
            fn();
            hookWall += secondsSince(t0);
            hookCpu += threadCpuSeconds() - c0;
        };
        while (!redraw && owed >= kFixedStep && !quit_ && !Director::instance().hasEnded()) {
            if (beforeTick_) {
                hook(beforeTick_);
                if (quit_) {
                    break;
                }
            }
            Director::instance().tick(kFixedStep);
            ++sdl_->work.ticks;
            if (onTick_) {
                hook(onTick_);
            }
            owed -= kFixedStep;
            updateBackground(app);
        }
        redraw = false;
        sdl_->work.tickSeconds = threadCpuSeconds() - workCpu - hookCpu;
        sdl_->work.sceneChanged = Director::instance().runningScene() != before;
        const bool shown = frame(app);
        sdl_->work.majorFaults = threadMajorFaults() - workFaults;
        sdl_->renderer->textures().setWaitWhenDrawn(false);
        recordFrame(secondsSince(work) - hookWall, threadCpuSeconds() - workCpu - hookCpu);
        if (!shown) {
            waiting_ = true;
            waitStart_ = Clock::now();
            continue;
        }
        SDL_GL_SwapWindow(sdl_->window);
        if (stats_.secondsToFirstFrame == 0) {
            stats_.secondsToFirstFrame = secondsSince(sdl_->created);
        }
        if (config_.maxSeconds > 0 && Director::instance().time() >= config_.maxSeconds) {
            break;
        }
    }
}

void DesktopPlatform::forgetWork() {
    sdl_->renderer->textures().takeWork();
    if (sdl_->sound != nullptr) {
        takeSoundWork(*sdl_->sound);
    }
}

void DesktopPlatform::recordFrame(double wallSeconds, double cpuSeconds) {
    GlRenderer& r = *sdl_->renderer;
    FrameStats::SlowFrame& work = sdl_->work;
    TextureStore::Work pictures = r.textures().takeWork();
    work.picturesOnTheSpot = pictures.loadedOnTheSpot;
    work.onTheSpot = std::move(pictures.onTheSpot);
    work.uploadedBytes = pictures.uploadedBytes;
    work.texturesMade = pictures.created;
    work.texturesMadeBytes = pictures.createdBytes;
    if (sdl_->sound != nullptr) {
        SoundWork sounds = takeSoundWork(*sdl_->sound);
        work.soundsAsked = sounds.asked;
        work.soundsLoaded = sounds.loaded;
        work.sounds = std::move(sounds.names);
    }
    sdl_->record.add(Director::instance().runningScene(), wallSeconds, cpuSeconds, r.drawCalls(),
                     r.textures().textureBytes(), r.textures().usedBytes(), std::move(work));
}

bool DesktopPlatform::screenshotDue() const {
    return !config_.screenshot.empty() && config_.screenshotAt &&
           Director::instance().time() + 1e-9 >= *config_.screenshotAt;
}

bool DesktopPlatform::frame(Application&) {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &dw, &dh);
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    Director& director = Director::instance();
    const Size space =
        director.view() ? director.view()->visibleSize() : Size(float(ww), float(wh));
    GlRenderer& r = *sdl_->renderer;
    TextureStore& pictures = r.textures();
    // Pictures are kept at the size they are drawn in this window.
    if (space.width > 0 && space.height > 0) {
        pictures.setDrawnScale(float(dw) / space.width, float(dh) / space.height);
    }
    const double start = threadCpuSeconds();
    sdl_->pictures.update(pictures);
    const double uploadStart = threadCpuSeconds();
    std::size_t slices = 0;
    do {
        pictures.pump(TextureStore::kUploadSliceBytes);
    } while (pictures.uploading() &&
             ++slices * TextureStore::kUploadSliceBytes < TextureStore::kFrameUploadBytes &&
             threadCpuSeconds() - uploadStart < kFrameUploadSeconds);
    const double drawStart = threadCpuSeconds();
    r.beginFrame(dw, dh, space);
    director.draw(r);
    sdl_->overlay.draw(r, static_cast<float>(ww), static_cast<float>(wh));
    r.endFrame();
    sdl_->work.pictureSeconds = drawStart - start;
    sdl_->work.drawSeconds = threadCpuSeconds() - drawStart;
    if (pictures.missedThisFrame()) {
        return false;
    }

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
            shotTaken_ = true;
        }
    }
    return true;
}

// A run that ends before its screenshot is due (the bot is done, a script
// quits, the game ends) still leaves the picture it was asked for: the last
// moment, drawn once more with every picture in.
void DesktopPlatform::writeOwedScreenshot(Application& app) {
    if (config_.screenshot.empty() || shotTaken_ ||
        !(shotOwedAtEnd_ || Director::instance().hasEnded())) {
        return;
    }
    std::fprintf(stderr,
                 "little-surgeon: the run ended at %.3f s of game time, before the screenshot "
                 "was due; %s shows that moment\n",
                 Director::instance().time(), config_.screenshot.c_str());
    sdl_->renderer->textures().setWaitWhenDrawn(true);
    pendingShot_ = config_.screenshot;
    if (!frame(app)) {
        std::fprintf(stderr, "little-surgeon: cannot draw the last frame for %s\n",
                     config_.screenshot.c_str());
        status_ = 1;
    }
}

}  // namespace engine
