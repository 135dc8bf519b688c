#include "web_impl.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <sys/stat.h>

namespace engine {

std::unique_ptr<AudioEngine> makeWebAudio();

namespace {

// Ticks owed after a long stall (a hidden tab, a slow phone) are dropped, so
// the game does not race to catch up.
constexpr double kMaxCatchUp = 0.25;
// Fast forward ticks this long per frame, leaving the browser time to draw.
constexpr double kFastForwardMs = 12;
constexpr double kSettingsCheckSeconds = 0.5;

WebPlatform* running = nullptr;

EM_BOOL contextLost(int, const void*, void* user) {
    auto& impl = static_cast<WebPlatform*>(user)->impl();
    impl.contextLost = true;
    return EM_TRUE;  // asks the browser to restore it
}

// Every GL object went with the old context: a new renderer compiles its
// shaders again, and images, glyphs and particle textures are uploaded again
// as they are drawn (their owners notice the renderer's new serial).
EM_BOOL contextRestored(int, const void*, void* user) {
    auto& impl = static_cast<WebPlatform*>(user)->impl();
    emscripten_webgl_make_context_current(impl.context);
    impl.newRenderer();
    impl.contextLost = false;
    warnOnce("web:context-restored", "the WebGL context was lost and is back; textures reloaded");
    return EM_TRUE;
}

}  // namespace

WebPlatform::WebPlatform(WebConfig config)
    : config_(std::move(config)), impl_(std::make_unique<Impl>()) {
    impl_->dataFolder = config_.dataFolder;
}

WebPlatform::~WebPlatform() {
    if (running == this) {
        emscripten_cancel_main_loop();
        running = nullptr;
    }
    if (current() == this) {
        setCurrent(nullptr);
    }
    Assets::instance().setArrivingCheck(nullptr);  // it asks this platform's packs
}

std::unique_ptr<View> WebPlatform::createView(const std::string& name) {
    return std::make_unique<View>(
        name, Size(static_cast<float>(impl_->pixelWidth), static_cast<float>(impl_->pixelHeight)));
}

Vec2 WebPlatform::Impl::toPixels(double cssX, double cssY) const {
    return {static_cast<float>(cssX * pixelWidth / cssWidth),
            static_cast<float>(cssY * pixelHeight / cssHeight)};
}

// The main thread's time for a drawn frame: from the start of its animation
// frame to the first task after it, so it holds the game's own work and the
// browser's style, paint and commit of the canvas (which waits for the GPU
// where the picture is read back). The message posted at the end of the
// frame arrives once all of that is done.
EM_JS(void, ls_web_time_frame, (double start), {
    var timer = Module.lsFrameTimer;
    if (!timer) {
        timer = Module.lsFrameTimer = {channel : new MessageChannel(), start : 0, ms : -1};
        timer.channel.port1.onmessage = function() {
            timer.ms = performance.now() - timer.start;
        };
    }
    timer.start = start;
    timer.channel.port2.postMessage(0);
});
// The last timed frame's figure, once (-1 when none has come in since).
EM_JS(double, ls_web_frame_time, (), {
    var timer = Module.lsFrameTimer;
    if (!timer)
        return -1;
    var ms = timer.ms;
    timer.ms = -1;
    return ms;
});

// The page hears when the game has drawn its first scene.
EM_JS(void, ls_web_first_frame, (double at), {
    if (Module.onFirstFrame)
        Module.onFirstFrame(at);
});

// The coarsest the drawing buffer goes, in drawn pixels per CSS pixel: a
// little soft, on a phone that cannot draw even its CSS pixels in budget.
constexpr double kCoarsest = 0.75;

// The view follows the canvas's CSS size times the device pixel ratio, so the
// game is sharp on every screen and touches land where drawn. The drawing
// buffer is that times the render scale.
static void fitCanvas(WebPlatform::Impl& impl) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(WebPlatform::Impl::kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    impl.cssWidth = std::max(1.0, w);
    impl.cssHeight = std::max(1.0, h);
    impl.renderScale.setFloor(std::min(1.0, kCoarsest / ratio));
    const auto pixels = [](double css, double scale) {
        return std::max(1, static_cast<int>(std::lround(css * scale)));
    };
    const int pw = pixels(impl.cssWidth, ratio);
    const int ph = pixels(impl.cssHeight, ratio);
    const int bw = pixels(impl.cssWidth, ratio * impl.renderScale.scale());
    const int bh = pixels(impl.cssHeight, ratio * impl.renderScale.scale());
    if (bw != impl.bufferWidth || bh != impl.bufferHeight) {
        impl.bufferWidth = bw;
        impl.bufferHeight = bh;
        emscripten_set_canvas_element_size(WebPlatform::Impl::kCanvas, bw, bh);
    }
    if (pw == impl.pixelWidth && ph == impl.pixelHeight) {
        return;
    }
    impl.pixelWidth = pw;
    impl.pixelHeight = ph;
    if (View* view = Director::instance().view()) {
        view->setFrameSize({static_cast<float>(pw), static_cast<float>(ph)});
    }
}

int WebPlatform::run(Application& app) {
    app_ = &app;
    fitCanvas(*impl_);
    const GLContextAttrs wanted = app.glContextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;  // an opaque canvas composites faster, and the game fills it
    attrs.depth = wanted.depth > 0;
    attrs.stencil = wanted.stencil > 0;
    attrs.antialias = wanted.multisamplingCount > 0;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    impl_->context = emscripten_webgl_create_context(Impl::kCanvas, &attrs);
    if (impl_->context <= 0) {
        std::fprintf(stderr, "little-surgeon: this browser gives the canvas no WebGL\n");
        return 1;
    }
    emscripten_webgl_make_context_current(impl_->context);
    emscripten_set_webglcontextlost_callback(Impl::kCanvas, this, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback(Impl::kCanvas, this, EM_FALSE, contextRestored);
    impl_->installInput(this);

    Director& director = Director::instance();
    director.setAudio(std::make_unique<RecordingAudio>(config_.mute ? nullptr : makeWebAudio()));
    director.setSettings(std::make_unique<Settings>(config_.settingsFile));
    {
        struct stat st {};
        if (stat(config_.settingsFile.c_str(), &st) == 0) {
            impl_->settingsInode = st.st_ino;
            impl_->settingsTime = st.st_mtime;
        }
    }

    // The rest of the start comes a step per animation frame, so no task
    // runs long and the browser paints in between.
    running = this;
    emscripten_set_main_loop_arg([](void* p) { static_cast<WebPlatform*>(p)->frame(); }, this, 0,
                                 EM_FALSE);
    return 0;
}

void WebPlatform::launchStep() {
    Impl& impl = *impl_;
    switch (impl.launchSteps++) {
        case 0:
            if (beforeLaunch_) {
                beforeLaunch_();
            }
            return;
        case 1:  // where each file comes from, and the shaders
            impl.readPackIndex();
            impl.newRenderer();
            return;
        default:  // the game's first scene, drawn in the frame after
            impl.launched = true;
            setCurrent(this);
            if (!app_->didFinishLaunching()) {
                std::fprintf(stderr, "little-surgeon: the game did not start\n");
                emscripten_cancel_main_loop();
                running = nullptr;
                return;
            }
            if (afterLaunch_) {
                afterLaunch_();
            }
            impl.lastFrame = emscripten_get_now();
    }
}

void WebPlatform::enterBackground() {
    impl_->askedHidden = true;
    updateBackground();
}

void WebPlatform::enterForeground() {
    impl_->askedHidden = false;
    updateBackground();
}

void WebPlatform::updateBackground() {
    Impl& impl = *impl_;
    const bool want = impl.pageHidden || impl.covered || impl.askedHidden;
    if (want == impl.inBackground || app_ == nullptr) {
        return;
    }
    impl.inBackground = want;
    // The page's sound stops with the page: a hidden tab must be silent.
    ls_audio_set_hidden(impl.pageHidden || impl.covered ? 1 : 0);
    if (want) {
        app_->didEnterBackground();
    } else {
        app_->willEnterForeground();
    }
}

void WebPlatform::tickOnce() {
    if (beforeTick_) {
        beforeTick_();
    }
    Director::instance().tick(kFixedStep);
    if (onTick_) {
        onTick_();
    }
    updateBackground();
}

void WebPlatform::frame() {
    Director& director = Director::instance();
    Impl& impl = *impl_;
    const double frameStart = emscripten_get_now();
    if (!impl.launched) {
        launchStep();
        return;
    }
    const double lastFrameTime = ls_web_frame_time();
    if (impl.timingFrame && lastFrameTime >= 0) {
        impl.timingFrame = false;
        impl.renderScale.addFrame(lastFrameTime);
    }
    if (director.hasEnded()) {
        emscripten_cancel_main_loop();
        running = nullptr;
        // The page stays open on its goodbye; an app that has quit is silent.
        director.audio().stopAllEffects();
        director.audio().stopBackgroundMusic();
        ls_web_ended();
        return;
    }
    fitCanvas(impl);
    updateBackground();
    impl.pollArrivals();
    const double now = emscripten_get_now();
    impl.owed = std::min(impl.owed + (now - impl.lastFrame) / 1000.0, kMaxCatchUp);
    impl.lastFrame = now;
    if (waitingForPacks()) {
        impl.owed = 0;
        impl.takeInPictures();  // those whose packs are in
        return;                 // the last frame stays on screen under the progress bar
    }
    if (impl.heldSince > 0) {
        impl.owed = 0;  // a frame held back for its pictures: the same moment again
    } else if (config_.fastForward) {
        impl.owed = 0;
        do {
            tickOnce();
        } while (!director.hasEnded() && !waitingForPacks() &&
                 emscripten_get_now() - now < kFastForwardMs);
    } else {
        while (impl.owed >= kFixedStep && !director.hasEnded()) {
            tickOnce();
            impl.owed -= kFixedStep;
            if (waitingForPacks()) {
                impl.owed = 0;
                return;
            }
        }
    }

    // The settings store writes its file now and then; each new version is
    // copied to IndexedDB (a refused or full store warns once, in the page).
    if (now - impl.settingsChecked >= kSettingsCheckSeconds * 1000) {
        impl.settingsChecked = now;
        struct stat st {};
        if (stat(config_.settingsFile.c_str(), &st) == 0 &&
            (st.st_ino != impl.settingsInode || st.st_mtime != impl.settingsTime)) {
            impl.settingsInode = st.st_ino;
            impl.settingsTime = st.st_mtime;
            ls_web_settings_sync();
        }
    }

    if (impl.contextLost || !impl.renderer) {
        return;
    }
    if (!impl.drawFrame()) {
        return;  // held back for a picture on its way: the last frame stays on screen
    }
    if (!impl.firstFrameDrawn) {
        impl.firstFrameDrawn = true;
        ls_web_first_frame(frameStart);
    }
    // A bot's fast forward fills its frames with ticks on purpose: only
    // frames at the clock's pace say what drawing costs.
    if (!config_.fastForward) {
        impl.timingFrame = true;
        ls_web_time_frame(frameStart);
    }
}

}  // namespace engine
