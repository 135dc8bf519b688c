// One row of a stage's step table. A stage lists its steps in the order the
// player must do them; the surgery layer runs the table: the input gate,
// pick-up, drag test, rubbing and sweeping, return and hint all come from
// the row, and only what is particular to a step (its success sequence, a
// hint that reads node state, a return of its own) is a named member
// function of the surgery, e.g.
//
//   { .tool = thermoIcon, .held = thermoTool, .heldAt = {50, 75}, .probeAt = {140, 200},
//     .target = Rect{345, 645, 100, 50}, .hint = Move{kTrayPoint, {375, 660}},
//     .onHit = &Surgery1::thermometerIn },
//
// Rows are built after the stage's nodes exist, so they hold the nodes
// themselves.
#pragma once

#include <engine/geometry.hpp>
#include <engine/node.hpp>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class SurgeryLayer;

namespace step {

using engine::Rect;
using engine::Vec2;

enum class Kind {
    ToolDrag,     // the icon is picked up and its held tool follows the finger
    ObjectDrag,   // the object itself (a child of the layer) is dragged; nothing is hidden
    Tap,          // a touch inside the target does the step
    RepeatedTap,  // each tap on the target does a part; the step's code says when it is done
    Rub,          // a held tool counts every move whose probe meets the target
    Sweep,        // a held tool takes every object of a row that its probe covers
    Scripted,     // no input: another step's sequence marks it done
};

// A member function of the surgery, called on the layer that runs the table,
// or any callable taking the same arguments: steps that differ only in their
// numbers (the kit's) need no member function each.
template <class... A>
class Call {
public:
    Call() = default;
    template <class S>
    Call(void (S::*fn)(A...))
        : fn_([fn](SurgeryLayer& layer, A... args) { (static_cast<S&>(layer).*fn)(args...); }) {}
    template <class F>
    requires std::is_invocable_r_v<void, F&, A...> Call(F f)
        : fn_([f = std::move(f)](SurgeryLayer&, A... args) mutable { f(args...); }) {}
    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(SurgeryLayer& layer, A... args) const { fn_(layer, args...); }

private:
    std::function<void(SurgeryLayer&, A...)> fn_;
};

// A point that is fixed, read from a node when it is needed (a node inside
// another is read where it is drawn in the layer), or chosen then (the
// current wound site, the first speck still there).
struct Spot {
    Spot() = default;
    Spot(Vec2 p) : fixed(p) {}
    Spot(float x, float y) : fixed(x, y) {}
    Spot(engine::Node* n, Vec2 offset = {}) : node(n), fixed(offset) {}
    template <class F>
    requires std::is_invocable_r_v<Vec2, F&> Spot(F f) : pick(std::move(f)) {}
    Vec2 where(const engine::Node* layer) const;

    engine::Node* node = nullptr;
    Vec2 fixed;  // the point, or the offset from the node's position
    std::function<Vec2()> pick;
};

// A fixed rectangle in the layer's space, or the bounding box of one of a few
// nodes. A node's box is tested in its parent's space, so a target inside
// another node (a towel in its bowl) is met where it is drawn.
class Target {
public:
    Target() = default;
    Target(Rect r) : rect_(r) {}
    Target(engine::Node* n) : nodes_{n} {}
    // Any of these nodes (a rub over several cuts at once).
    Target(std::initializer_list<engine::Node*> nodes) : nodes_(nodes) {}
    explicit Target(std::vector<engine::Node*> nodes) : nodes_(std::move(nodes)) {}
    // A node chosen when the target is tested (the current site of a row).
    Target(std::function<engine::Node*()> pick) : pick_(std::move(pick)) {}

    bool empty() const { return !rect_ && nodes_.empty() && !pick_; }
    // The nodes this target stands for right now (none for a rectangle).
    std::vector<engine::Node*> nodes() const;
    // The boxes to test, in the space of `layer`.
    std::vector<Rect> boxesIn(const engine::Node* layer) const;
    static Rect boxIn(const engine::Node* node, const engine::Node* layer);

private:
    std::optional<Rect> rect_;
    std::vector<engine::Node*> nodes_;
    std::function<engine::Node*()> pick_;
};

struct Move {
    Spot from, to;
};
struct Tap {
    Spot at;
};
using Hint = std::variant<std::monostate, Move, Tap>;

enum class Return {
    Default,   // Standard with a held tool, MoveOnly for an object dragged itself
    Standard,  // held tool back to toolHome in 0.5 s, parked; icon shown 0.5 s later
    MoveOnly,  // the dragged node moves back in 0.5 s (to returnTo, else toolHome)
    None,      // nothing moves (a custom returnBy does the work)
};

// When a rubbed target is finished, read from its opacity after a counted move.
struct Until {
    enum class Opacity { AtMost, Above };
    Opacity is = Opacity::AtMost;
    int value = 0;
    bool met(int opacity) const {
        return is == Opacity::AtMost ? opacity <= value : opacity > value;
    }
};
constexpr Until opacityAtMost(int v) {
    return {Until::Opacity::AtMost, v};
}
constexpr Until opacityBelow(int v) {
    return {Until::Opacity::AtMost, v - 1};
}
constexpr Until opacityAbove(int v) {
    return {Until::Opacity::Above, v};
}

// Another node whose opacity moves with every counted move (the dust under a
// mask being brushed on).
struct AlsoFade {
    engine::Node* node = nullptr;
    int by = 0;
};

// What every counted rubbing move does to the target it meets, before the
// step's onRub sees it.
struct Rub {
    int opacityStep = 0;     // added to the target's opacity (negative fades)
    float progressStep = 0;  // added to progressBar's percentage
    float growBy = 0;        // added to the target's scale while it is at most 1
    std::vector<AlsoFade> alsoFade;
    // The target is finished: the step is done and onHit runs, or, with
    // rubbedAway set, that decides (a rub over several targets).
    std::optional<Until> until;
    std::string sound = "Common_CreamRubSnd.mp3";  // looped from the first counted move
};

struct Step {
    Kind kind = Kind::ToolDrag;
    // Index into picked/done; -1 is one after the previous row (0 for the first).
    int number = -1;

    // --- pick-up and drag ----------------------------------------------------
    engine::Node* tool = nullptr;        // tray icon, or the object dragged itself
    engine::Node* held = nullptr;        // follows the finger; null: the tool itself moves
    engine::Node* hideOnPick = nullptr;  // hidden at pick-up instead of the icon
    Vec2 heldAt;                         // held node at touch + heldAt
    Vec2 probeAt;                        // tipProbe at touch + probeAt
    std::optional<float> heldMaxY;       // the held node is never drawn above this y

    // --- what the step aims at --------------------------------------------------
    Target target;
    Rub rub;
    std::vector<engine::Node*> row;  // the objects a sweep takes
    // Tap: played when accepted instead of "Tap Button.mp3". RepeatedTap:
    // played at every accepted tap (none when empty). Sweep: played for
    // every object taken.
    std::string sound;

    // --- hint and return -----------------------------------------------------------
    Hint hint;
    Call<> hintBy;  // shows a hint that depends on node state instead of `hint`
    // The hint is drawn on this node (the layer when null), its points
    // converted into the node's space, and cleared from it when the step is
    // accepted (a towel in its bowl).
    engine::Node* hintOn = nullptr;
    Return ret = Return::Default;
    std::optional<Vec2> returnTo;
    Call<> returnBy;  // runs after the common part of the return

    // --- what is particular to the step ------------------------------------------------
    Call<> onHit;                    // drag met the target, or a tap was accepted
    Call<engine::Node*> onRub;       // after a counted move changed this target
    Call<engine::Node*> rubbedAway;  // this target met rub.until
    Call<engine::Node*> onTake;      // after a sweep took this object
};

}  // namespace step
