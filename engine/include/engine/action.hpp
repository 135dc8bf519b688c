// Actions: timed changes of a node, composed into sequences that read in the
// order they play, e.g.
//   node->run(seq(moveTo(0.5, p), call([this] { ... }), delay(3), moveTo(0.5, home)));
//
// Time comes only from Director::tick. A finite action maps its elapsed time
// to a progress t in [0, 1] and applies update(t); sequences, spawns, repeats
// and eases are built on that, so leftover time passes on exactly and an
// action of duration d started at time T has finished on the first tick at or
// after T + d. Zero and negative durations are instant.
#pragma once

#include <engine/geometry.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Actions are carved side by side from shared blocks (see action_arena).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;
    // (Re)starts on target: reads the starting values and resets elapsed time.
    virtual void start(Node* target);
    // Advances by dt seconds of game time.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    Node* target() const { return target_; }

protected:
    Node* target_ = nullptr;

private:
    friend class Node;
    unsigned long long startSerial_ = 0;  // when Node::run started it
};

// An action with a known duration (instant actions have duration 0).
class FiniteAction : public Action {
public:
    explicit FiniteAction(double duration);
    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    void start(Node* target) override;
    // Time always reaches a finite action through its progress.
    void step(double dt) final;
    bool isDone() const final;
    // Applies progress t, 0 at the start and 1 at the end.
    virtual void update(float t) = 0;
    // The same in double precision. Sequences and repeats work on it so that
    // the loop boundaries of a long repeat stay exact; the default hands the
    // progress on to update().
    virtual void updateAt(double t) { update(static_cast<float>(t)); }

protected:
    double duration_;
    double elapsed_ = 0;
    bool firstStep_ = true;
};

using ActionPtr = std::unique_ptr<Action>;
using FinitePtr = std::unique_ptr<FiniteAction>;

// --- instant ------------------------------------------------------------
FinitePtr show();
FinitePtr hide();
FinitePtr place(Vec2 p);
FinitePtr call(std::function<void()> fn);
FinitePtr removeSelf();

// --- intervals ------------------------------------------------------------
FinitePtr delay(double seconds);
FinitePtr moveTo(double seconds, Vec2 p);
FinitePtr moveBy(double seconds, Vec2 delta);
// Hops of the given height above the straight line; count 0 is a plain move.
FinitePtr jumpTo(double seconds, Vec2 p, float height, int count);
FinitePtr jumpBy(double seconds, Vec2 delta, float height, int count);
FinitePtr scaleTo(double seconds, float s);
FinitePtr scaleTo(double seconds, float sx, float sy);
FinitePtr scaleBy(double seconds, float s);
FinitePtr scaleBy(double seconds, float sx, float sy);
FinitePtr rotateTo(double seconds, float degrees);
FinitePtr rotateBy(double seconds, float degrees);
// Turn about the vertical axis (Node::setRotationY).
FinitePtr rotateYTo(double seconds, float degrees);
FinitePtr fadeIn(double seconds);
FinitePtr fadeOut(double seconds);
FinitePtr fadeTo(double seconds, int opacity);
// From the target's current percentage to the given one; the target must be
// Progressive (a progress timer), otherwise the action does nothing.
FinitePtr progressTo(double seconds, float percentage);
// Shows each image for perFrame seconds; the last frame stays.
FinitePtr animate(std::vector<std::string> frames, double perFrame);

// --- composition ----------------------------------------------------------
FinitePtr sequence(std::vector<FinitePtr> actions);
FinitePtr spawnAll(std::vector<FinitePtr> actions);
template <class... A>
FinitePtr seq(A&&... actions) {
    std::vector<FinitePtr> v;
    (v.push_back(std::forward<A>(actions)), ...);
    return sequence(std::move(v));
}
template <class... A>
FinitePtr spawn(A&&... actions) {
    std::vector<FinitePtr> v;
    (v.push_back(std::forward<A>(actions)), ...);
    return spawnAll(std::move(v));
}
FinitePtr repeat(FinitePtr action, std::uint32_t times);
// Runs until stopped. An instant inner action runs once per tick.
ActionPtr repeatForever(FinitePtr action);
// Scales the time the inner action sees.
ActionPtr speed(ActionPtr action, float factor);

// --- eases (wrap any finite action) -----------------------------------------
FinitePtr easeElasticOut(FinitePtr action, float period = 0.3f);
FinitePtr easeBackIn(FinitePtr action);
FinitePtr easeBackOut(FinitePtr action);
FinitePtr easeBackInOut(FinitePtr action);
FinitePtr easeSineOut(FinitePtr action);

// Implemented by nodes that a progress-to action can drive.
class Progressive {
public:
    virtual ~Progressive() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float percentage() const = 0;
};

}  // namespace engine
