// The director: the only clock, the scene stack, the view, and the services
// every part of the game reaches (input, audio, settings, random, host).
//
// One tick of game time, in this order: the actions of every node of the
// active scenes, then the per-frame update of content nodes, then the
// one-shot schedules, then the audio backend's update; nodes and scenes
// released during the tick are destroyed at its end. Active scenes are the
// running scene and, during a transition, the outgoing one too; a scene under
// a pushed scene is not ticked, so its actions and schedules pause.
//
// A fade transition of duration d: the incoming scene enters (and starts
// ticking) when the transition starts; over d/2 a black cover over the
// outgoing scene goes from clear to opaque; from the midpoint the incoming
// scene is drawn under the cover, which clears over the second half. Input is
// off for the whole transition and switched on at its end, when the outgoing
// scene exits and is released. A fade asked for inside a tick starts counting
// on the next tick, like an action started from a callback.
//
// Scene changes: a pushed-over scene exits (its nodes stop running, so its
// listeners hear nothing and its actions and schedules wait) and enters again
// when it is on top once more. A replace, push or pop asked for while a fade
// runs first finishes that fade at once (the outgoing scene exits, input comes
// back on), then does what was asked. Replaced and popped scenes are released
// at the end of the tick, so the code that asked may go on using its nodes.
#pragma once

#include <engine/audio.hpp>
#include <engine/host_bridge.hpp>
#include <engine/input.hpp>
#include <engine/random.hpp>
#include <engine/settings.hpp>
#include <engine/view.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Scene;
class Renderer;

struct Fade {
    double duration = 0.5;
    Color3B color{0, 0, 0};
};

class Director {
public:
    static Director& instance();

    // Back to a fresh engine: no scenes, no view, time 0, input on, frame
    // loop on, silent recording audio, in-memory settings, random seed 1,
    // empty host bridge.
    void reset();

    // --- view ----------------------------------------------------------------
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    // The view's visible size: the frame in pixels until a design resolution
    // is set, the design size after; (0, 0) with no view.
    Size visibleSize() const;
    Vec2 visibleOrigin() const { return {}; }

    // --- scenes -----------------------------------------------------------------
    // A null scene is ignored with one warning. With a scene already running,
    // runWithScene replaces it.
    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene);
    // A fade of zero or negative duration, or one with nothing to fade from,
    // is a plain replace.
    void replaceScene(std::unique_ptr<Scene> scene, Fade fade);
    void pushScene(std::unique_ptr<Scene> scene);
    // Popping the last scene ends the frame loop.
    void popScene();
    // The scene on top of the stack (during a transition, the incoming one).
    Scene* runningScene() const;
    // During a fade, the scene it fades from (null otherwise).
    Scene* outgoingScene() const;
    // The scene draw() shows now: the outgoing one until a fade's midpoint.
    Scene* drawnScene() const;
    bool isInTransition() const;
    // The transition cover's opacity, 0 (clear) to 1 (opaque); 0 outside a
    // transition.
    float coverOpacity() const;
    // Bottom to top.
    std::vector<Scene*> sceneStack() const;
    // Releases every scene lying paused under the running one (at the end
    // of the tick), for a screen that leads away for good from what it was
    // opened over. The running scene and a fade's outgoing one stay.
    void releaseScenesBelowRunning();

    // --- frame loop ---------------------------------------------------------------
    void tick(double dt);
    double time() const { return time_; }
    std::uint64_t frames() const { return frames_; }
    // Background and foreground: a stopped loop ticks nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Draws the running scene (a scene under a pushed one is not drawn);
    // during a fade, the outgoing scene until the midpoint, the incoming one
    // from it, and the cover over either.
    void draw(Renderer& renderer);

    // --- services -------------------------------------------------------------------
    EventDispatcher& dispatcher() { return dispatcher_; }
    AudioEngine& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioEngine> audio);
    // The recorder, when the installed audio is one (it always is after reset).
    RecordingAudio* audioRecorder() const;
    Settings& settings() { return *settings_; }
    void setSettings(std::unique_ptr<Settings> settings);
    Random& random() { return random_; }
    HostBridge& host() { return host_; }

    // Keeps a removed node or replaced scene alive until the tick ends.
    void releaseLater(std::unique_ptr<class Node> node);

private:
    Director();
    ~Director();
    struct Transition;
    void dropScenes();
    void finishTransition();
    // True when it collected the lists again.
    bool collectTicking();
    std::unique_ptr<View> view_;
    std::vector<std::unique_ptr<Scene>> stack_;
    std::unique_ptr<Transition> transition_;
    std::vector<std::unique_ptr<class Node>> graveyard_;
    std::vector<std::unique_ptr<class Node>> dying_;
    struct Ticking {
        std::uint64_t version = ~0ULL;
        std::vector<class Node*> actions, updates, schedules;
    };
    Ticking ticking_;
    bool inTick_ = false;
    double time_ = 0;
    std::uint64_t frames_ = 0;
    bool animating_ = true;
    bool ended_ = false;
    EventDispatcher dispatcher_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Settings> settings_;
    Random random_;
    HostBridge host_;
};

}  // namespace engine
