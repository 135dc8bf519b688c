// The game's application object: the platform creates it, asks for the GL
// context attributes before any view exists, then calls it at launch and when
// the app goes to the background or comes back.
#pragma once

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* instance();

    virtual GLContextAttrs glContextAttrs() const { return {}; }
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

}  // namespace engine
