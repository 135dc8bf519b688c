// The scene graph's node: a transform, a place in the tree, running actions
// and one-shot scheduled calls. Parents own their children; everyone else
// holds plain pointers that stay valid until the node is removed and the
// frame that removed it has ended.
#pragma once

#include <engine/action_list.hpp>
#include <engine/geometry.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;
struct TouchListener;
struct KeyListener;

inline constexpr int kNoTag = -1;

// Aligned to a cache line: see the fields a tick reads, at the top of the
// private section.
class alignas(64) Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create();

    // --- tree -------------------------------------------------------------
    // Adds at local z-order z; equal z keeps the order of arrival. A child
    // added to a node of the running scene enters at once.
    Node* addChild(std::unique_ptr<Node> child, int z = 0);
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        return static_cast<T*>(addChild(std::unique_ptr<Node>(std::move(child)), z));
    }
    // Detaches the child, stops its actions and schedules, and releases it
    // once the current frame is over, so a callback may remove its own node.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();

    Node* parent() const { return parent_; }
    // Children in draw order: by z, then by order of arrival.
    const std::vector<Node*>& children() const;
    Node* childByTag(int tag) const;                 // first in draw order, or null
    Node* childByName(std::string_view name) const;  // direct children only
    Node* findByName(std::string_view name) const;   // whole subtree, depth first
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }
    unsigned orderOfArrival() const { return arrival_; }

    // --- properties ---------------------------------------------------------
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 position() const { return position_; }

    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size contentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        transformDirty_ = true;
    }
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }

    // Degrees; positive turns clockwise on screen.
    void setRotation(float degrees) {
        rotation_ = degrees;
        transformDirty_ = true;
    }
    float rotation() const { return rotation_; }
    // Turn about the vertical axis, drawn (and hit-tested) as a horizontal
    // squash by cos(angle).
    void setRotationY(float degrees) {
        rotationY_ = degrees;
        transformDirty_ = true;
    }
    float rotationY() const { return rotationY_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0..255, clamped; not inherited by children.
    void setOpacity(int o) { opacity_ = o < 0 ? 0 : o > 255 ? 255 : o; }
    int opacity() const { return opacity_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Layers and scenes: position is the lower-left corner whatever the
    // anchor; the anchor is then only the pivot of scale and rotation.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }

    // --- space ----------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle moved by this node's own transform, as an
    // axis-aligned box in the parent's space.
    Rect boundingBox() const;

    // --- actions ------------------------------------------------------------
    // Starts the action on this node; returns it (owned by the node).
    Action* run(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    // Actions started and not yet finished or stopped.
    int numberOfRunningActions() const;

    // --- one-shot schedules ---------------------------------------------------
    // Calls fn once, delay seconds of game time from now. A pending call with
    // the same key is re-armed with the new delay. Cancelled when the node is
    // removed; paused with its scene.
    void scheduleOnce(std::string key, float delay, std::function<void()> fn);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;

    // --- input ----------------------------------------------------------------
    // Listeners bound to this node; they go when the node goes.
    void addTouchListener(TouchListener listener);
    void addKeyListener(KeyListener listener);

    // --- lifecycle and frame --------------------------------------------------
    // True while the node is in a scene that the director ticks.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Per-frame simulation of content nodes (particles, skeletons); called
    // after the actions of the frame.
    virtual void update(float dt);
    // Draws this node alone; world is its node-to-world transform.
    virtual void draw(Renderer& renderer, const Affine& world);
    // Draws the subtree: children with z < 0, this node, then the rest.
    void visit(Renderer& renderer, const Affine& parentWorld);

    // Used by the director's tick: advances actions, then schedules.
    void stepActions(double dt);
    void stepSchedules(double dt);

protected:
    void setIgnoreAnchorForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        transformDirty_ = true;
    }

private:
    // The director enters and exits whole scene trees when scenes start,
    // pause under a pushed scene and stop.
    friend class Director;
    // Everything started or armed after the fence waits for the next tick,
    // wherever in the tick it was started (the director raises the fence as
    // a tick begins and lowers it when the tick is over).
    static void raiseTickFence();
    static void lowerTickFence();
    // Counts changes to what the director ticks: the tree, its order, nodes
    // entering and leaving, and nodes getting their first action or
    // schedule. The director keeps its lists of nodes until this moves.
    static std::uint64_t tickSetVersion();
    static void tickSetChanged();
    // Steps the actions of every node the director ticks, and marks
    // stopped ones as this node's own loop does.
    friend struct ActionTicker;
    struct Schedule;
    void sortChildren() const;
    void enterTree();
    void exitTree();
    void stopSubtree();
    void cancelSchedules();
    void retireActions();
    void compactActions();
    void markTransformDirty() { transformDirty_ = true; }

    // What a tick reads and writes of an animated node comes first, next to
    // the vtable, and a node starts on a cache line (alignas above): stepping
    // a node with one action reads that one line of it, and its action's
    // block (the list keeps its first action inside the node). While actions or schedules are being
    // stepped, stopped entries are only marked (their code may still be on the stack) and swept
    // afterwards.
    bool running_ = false;
    bool steppingActions_ = false;
    bool steppingSchedules_ = false;
    bool actionsToSweep_ = false;
    bool schedulesToSweep_ = false;
    mutable bool orderDirty_ = false;
    mutable bool transformDirty_ = true;
    bool visible_ = true;
    ActionList actions_;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    int opacity_ = 255;
    float rotation_ = 0, rotationY_ = 0;

    std::vector<Schedule> schedules_;
    mutable std::vector<Node*> ordered_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> owned_;
    std::vector<std::unique_ptr<Action>> retired_;
    Vec2 anchor_;
    Size contentSize_;
    int z_ = 0;
    unsigned arrival_ = 0;
    int tag_ = kNoTag;
    bool ignoreAnchor_ = false;
    mutable Affine transform_;
    std::string name_;
};

}  // namespace engine
