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
    impl.renderer.reset();
    impl.renderer = std::make_unique<GlRenderer>();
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

// The drawing buffer follows the canvas's CSS size times the device pixel
// ratio, so the game is sharp on every screen and touches land where drawn.
static void fitCanvas(WebPlatform::Impl& impl) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(WebPlatform::Impl::kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    impl.cssWidth = std::max(1.0, w);
    impl.cssHeight = std::max(1.0, h);
    const int pw = std::max(1, static_cast<int>(std::lround(impl.cssWidth * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(impl.cssHeight * ratio)));
    if (pw == impl.pixelWidth && ph == impl.pixelHeight) {
        return;
    }
    impl.pixelWidth = pw;
    impl.pixelHeight = ph;
    emscripten_set_canvas_element_size(WebPlatform::Impl::kCanvas, pw, ph);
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
    impl_->renderer = std::make_unique<GlRenderer>();
    emscripten_set_webglcontextlost_callback(Impl::kCanvas, this, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback(Impl::kCanvas, this, EM_FALSE, contextRestored);
    impl_->installInput(this);
    impl_->readPackIndex();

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

    setCurrent(this);
    if (!app.didFinishLaunching()) {
        return 1;
    }
    if (afterLaunch_) {
        afterLaunch_();
    }
    running = this;
    impl_->lastFrame = emscripten_get_now();
    emscripten_set_main_loop_arg([](void* p) { static_cast<WebPlatform*>(p)->frame(); }, this, 0,
                                 EM_FALSE);
    return 0;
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
        return;  // the last frame stays on screen under the progress bar
    }
    if (config_.fastForward) {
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
    GlRenderer& r = *impl.renderer;
    const Size space = director.view() ? director.view()->visibleSize()
                                       : Size(float(impl.pixelWidth), float(impl.pixelHeight));
    r.beginFrame(impl.pixelWidth, impl.pixelHeight, space);
    director.draw(r);
    r.endFrame();
}

}  // namespace engine
