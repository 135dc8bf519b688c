// Touch and key input. Touch listeners are one-touch-at-a-time and bound to a
// node: on touch-began they are asked front-most first (reverse draw order of
// the running scene); the first that returns true claims the touch and alone
// gets its moves, end or cancel; a swallowing claim hides the touch from every
// other listener. Each touch id is dispatched on its own.
//
// Only listeners whose node is running hear anything: a scene paused under a
// pushed scene, or a node removed, gets neither new touches nor the rest of a
// touch it claimed. Several listeners on one node: the one added last is asked
// first. Visibility does not matter, only the place in the draw order. A
// began for an id that is still claimed first cancels the old claim.
// Listeners may add or remove listeners, remove nodes and change scenes while
// they are called; a listener whose node went is not called afterwards.
#pragma once

#include <engine/geometry.hpp>

#include <functional>
#include <vector>

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;        // design (world) space, y up
    Vec2 screenLocation;  // device pixels, origin top-left
};

struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = false;
};

inline constexpr int kKeyBack = 6;

struct KeyListener {
    std::function<void(int key)> onPressed;
    std::function<void(int key)> onReleased;
};

class EventDispatcher {
public:
    // Off: touches and keys are dropped (a touch claimed before the switch
    // still gets its end or cancel, so no listener is left holding a finger;
    // its moves are dropped).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void addTouchListener(Node* node, TouchListener listener);
    void addKeyListener(Node* node, KeyListener listener);
    void removeListenersOf(Node* node);
    void clear();
    // True while a touch claimed by one of the node's listeners is down,
    // whether or not the node runs now (a scene paused under a pushed one
    // keeps its claims; their ends are lost).
    bool holdsTouch(const Node* node) const;
    // The same for one finger.
    bool holdsTouch(const Node* node, int touchId) const;

    // Fed by the platform, in device pixels (origin top-left).
    void touchBegan(int id, Vec2 pixel);
    void touchMoved(int id, Vec2 pixel);
    void touchEnded(int id, Vec2 pixel);
    void touchCancelled(int id, Vec2 pixel);
    void keyPressed(int key);
    void keyReleased(int key);

private:
    struct BoundTouch {
        Node* node;
        TouchListener listener;
        unsigned serial;
    };
    struct BoundKey {
        Node* node;
        KeyListener listener;
        unsigned serial;
    };
    struct Claim {
        int touchId;
        unsigned serial;
    };
    Touch makeTouch(int id, Vec2 pixel) const;
    BoundTouch* touchBySerial(unsigned serial);
    BoundKey* keyBySerial(unsigned serial);
    std::vector<unsigned> frontMostFirst() const;
    std::vector<unsigned> claimsOf(int touchId, bool release);
    void deliver(int touchId, Vec2 pixel, std::function<void(const Touch&)> TouchListener::*which,
                 bool release);
    void deliverKey(int key, std::function<void(int)> KeyListener::*which);

    bool enabled_ = true;
    unsigned nextSerial_ = 1;
    std::vector<BoundTouch> touch_;
    std::vector<BoundKey> keys_;
    std::vector<Claim> claims_;
};

}  // namespace engine
