// The headless platform: no window, no sound device, a fixed 1/60 s clock
// run as fast as the machine allows. Tests, replays and bots drive it.
#include <engine/director.hpp>
#include <engine/platform.hpp>

#include <cmath>

namespace engine {

HeadlessPlatform::HeadlessPlatform(Size screenPixels) : screen_(screenPixels) {}

HeadlessPlatform::~HeadlessPlatform() {
    if (Platform::current() == this) {
        Platform::setCurrent(nullptr);
    }
}

std::unique_ptr<View> HeadlessPlatform::createView(const std::string& name) {
    return std::make_unique<View>(name, screen_);
}

void HeadlessPlatform::launch(Application& app) {
    Platform::setCurrent(this);
    app_ = &app;
    (void)app.glContextAttrs();  // asked before any view exists, as a real host would
    app.didFinishLaunching();
}

void HeadlessPlatform::step() {
    Director::instance().tick(kFixedStep);
    if (onTick_) {
        onTick_();
    }
}

// Whole ticks, counted rather than summed, so advance(1.5) is exactly 90
// ticks and a long run does not drift.
void HeadlessPlatform::advance(double seconds) {
    const long long ticks = std::llround(seconds / kFixedStep);
    auto& director = Director::instance();
    for (long long i = 0; i < ticks && !director.hasEnded(); ++i) {
        step();
    }
}

int HeadlessPlatform::run(Application& app) {
    launch(app);
    auto& director = Director::instance();
    const long long limit = maxSeconds_ > 0 ? std::llround(maxSeconds_ / kFixedStep) : -1;
    for (long long i = 0; !director.hasEnded() && (limit < 0 || i < limit); ++i) {
        step();
    }
    return 0;
}

void HeadlessPlatform::enterBackground() {
    if (app_) {
        app_->didEnterBackground();
    }
}

void HeadlessPlatform::enterForeground() {
    if (app_) {
        app_->willEnterForeground();
    }
}

}  // namespace engine
