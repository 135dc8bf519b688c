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
#include <new>
#include <string>
#include <vector>

namespace engine {

class Node;

// An action is one block of memory: this small header, then its whole
// composition as plain records laid out in the order they play (a sequence,
// then its children one after another). Stepping a node walks that block
// with no call through a pointer, and a tick allocates nothing.
class Action {
public:
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    // The block goes back to where it was carved from, whatever its size.
    static void operator delete(Action* action, std::destroying_delete_t);
    // (Re)starts on target: reads the starting values and resets elapsed time.
    void start(Node* target);
    // Advances by dt seconds of game time.
    void step(double dt);
    bool isDone() const;
    // Forgets the node: nothing more of the action runs.
    void stop();
    Node* target() const { return target_; }

protected:
    Action() = default;

private:
    friend class Node;
    friend class FiniteAction;
    friend struct ActionProgram;
    friend struct ActionTicker;
    // The way down from the timed record to the leaf under way (a move, scale,
    // fade or delay), noted the first tick after the program last changed
    // course: until a child ends or starts, a tick steps that leaf straight
    // away with the numbers below, reading no record above it.
    struct Path {
        static constexpr int kMaxLevels = 3;
        enum State : std::uint8_t { Unknown, Known, None };
        // Per level from the top: a sequence (Later, or First while its
        // first child is under way), or an ease (Ease plus its curve).
        enum Level : std::uint8_t { Later, First, Ease };
        // A sequence on the way down, and its child under way: when the
        // child counts as reached its end, when it began and how long it
        // lasts, all in the sequence's own seconds.
        struct Sequence {
            double duration, reachedAt, begin, length;
        };
    };

    // Everything a tick inside the leaf under way reads of the action lies
    // in the block's first cache line: the target, the clock and the path
    // down to the leaf through the first sequence.
    Node* target_ = nullptr;
    // The clock of the timed record (the action itself, or what a repeat
    // forever or a speed change runs).
    double elapsed_ = 0;
    double pathDuration_ = 0;  // of the timed record
    Path::Sequence pathTop_{};
    std::uint16_t pathLeafAt_ = 0;  // offset of the leaf in the program
    Path::State pathState_ = Path::Unknown;
    std::uint8_t pathLevels_ = 0;
    std::uint8_t pathKinds_[Path::kMaxLevels] = {};
    bool firstStep_ = true;
    // Read only by deeper paths and the rest of the engine. The block's
    // size counts on every tick over many nodes, so a second sequence on
    // the way down is read from its own record (where it lies in the
    // program) rather than copied here.
    std::uint16_t pathNextAt_ = 0;
    float pathPeriod_ = 0;                // of the one elastic ease on the way
    unsigned long long startSerial_ = 0;  // when Node::run started it
    std::uint32_t programBytes_ = 0;
    // Where the action stands in the director's list of running actions.
    std::uint32_t tickSlot_ = ~0U;
};

// An action with a known duration (instant actions have duration 0).
class FiniteAction : public Action {
public:
    double duration() const;
    double elapsed() const;

private:
    friend struct ActionProgram;
    FiniteAction() = default;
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
