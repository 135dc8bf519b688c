// The application object: start-up, background and foreground, and the
// routine that squeezes a screen layer under the top banner.
#pragma once

#include <engine/application.hpp>
#include <engine/node.hpp>

class GameApp : public engine::Application {
public:
    engine::GLContextAttrs glContextAttrs() const override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Screens scaled to 0.8 in y call this when built and every second
    // after: once the banner has a height, the layer shrinks below it.
    static void GetBannerHeight(engine::Node* layer);
};
