// The event dispatcher: touches go to node-bound listeners front-most first,
// keys to every listener of a running node.
//
// Callbacks may add or remove listeners and destroy nodes while we are still
// walking, so every walk goes over a copy of serial numbers and looks each
// listener up again before calling it; the callable itself is copied out
// first, because the listener may be erased while it runs.
#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/layer.hpp>

#include <algorithm>

namespace engine {

namespace {
void rankInDrawOrder(Node* node, const std::vector<Node*>& wanted, std::vector<Node*>& out) {
    const auto& kids = node->children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        rankInDrawOrder(kids[i], wanted, out);
    }
    if (std::find(wanted.begin(), wanted.end(), node) != wanted.end()) {
        out.push_back(node);
    }
    for (; i < kids.size(); ++i) {
        rankInDrawOrder(kids[i], wanted, out);
    }
}
}  // namespace

void EventDispatcher::addTouchListener(Node* node, TouchListener listener) {
    if (node) {
        touch_.push_back({node, std::move(listener), nextSerial_++});
    }
}

void EventDispatcher::addKeyListener(Node* node, KeyListener listener) {
    if (node) {
        keys_.push_back({node, std::move(listener), nextSerial_++});
    }
}

void EventDispatcher::removeListenersOf(Node* node) {
    std::erase_if(touch_, [node](const BoundTouch& b) { return b.node == node; });
    std::erase_if(keys_, [node](const BoundKey& b) { return b.node == node; });
    std::erase_if(claims_, [this](const Claim& c) { return touchBySerial(c.serial) == nullptr; });
}

void EventDispatcher::clear() {
    touch_.clear();
    keys_.clear();
    claims_.clear();
}

Touch EventDispatcher::makeTouch(int id, Vec2 pixel) const {
    const View* view = Director::instance().view();
    return {id, view ? view->screenToDesign(pixel) : pixel, pixel};
}

EventDispatcher::BoundTouch* EventDispatcher::touchBySerial(unsigned serial) {
    auto it = std::find_if(touch_.begin(), touch_.end(),
                           [serial](const BoundTouch& b) { return b.serial == serial; });
    return it == touch_.end() ? nullptr : &*it;
}

EventDispatcher::BoundKey* EventDispatcher::keyBySerial(unsigned serial) {
    auto it = std::find_if(keys_.begin(), keys_.end(),
                           [serial](const BoundKey& b) { return b.serial == serial; });
    return it == keys_.end() ? nullptr : &*it;
}

// Serials of the touch listeners of the running scene, front-most first: the
// reverse of the order in which the scene tree draws their nodes.
std::vector<unsigned> EventDispatcher::frontMostFirst() const {
    std::vector<unsigned> out;
    Node* scene = Director::instance().runningScene();
    if (!scene || touch_.empty()) {
        return out;
    }
    std::vector<Node*> wanted;
    for (const auto& b : touch_) {
        if (b.node->isRunning() &&
            std::find(wanted.begin(), wanted.end(), b.node) == wanted.end()) {
            wanted.push_back(b.node);
        }
    }
    std::vector<Node*> drawn;
    rankInDrawOrder(scene, wanted, drawn);
    for (auto node = drawn.rbegin(); node != drawn.rend(); ++node) {
        for (auto b = touch_.rbegin(); b != touch_.rend(); ++b) {
            if (b->node == *node) {
                out.push_back(b->serial);
            }
        }
    }
    return out;
}

bool EventDispatcher::holdsTouch(const Node* node) const {
    return std::ranges::any_of(claims_, [this, node](const Claim& c) {
        return std::ranges::any_of(
            touch_, [&](const BoundTouch& b) { return b.serial == c.serial && b.node == node; });
    });
}

bool EventDispatcher::holdsTouch(const Node* node, int touchId) const {
    return std::ranges::any_of(claims_, [this, node, touchId](const Claim& c) {
        return c.touchId == touchId && std::ranges::any_of(touch_, [&](const BoundTouch& b) {
                   return b.serial == c.serial && b.node == node;
               });
    });
}

std::vector<unsigned> EventDispatcher::claimsOf(int touchId, bool release) {
    std::vector<unsigned> out;
    for (const Claim& c : claims_) {
        if (c.touchId == touchId) {
            out.push_back(c.serial);
        }
    }
    if (release) {
        std::erase_if(claims_, [touchId](const Claim& c) { return c.touchId == touchId; });
    }
    return out;
}

void EventDispatcher::touchBegan(int id, Vec2 pixel) {
    // A began for an id that is still claimed means its end was lost on the
    // way: the old claimers hear a cancel, so none is left holding a finger.
    deliver(id, pixel, &TouchListener::onCancelled, true);
    if (!enabled_) {
        return;
    }
    const Touch touch = makeTouch(id, pixel);
    for (unsigned serial : frontMostFirst()) {
        if (!enabled_) {
            break;  // a listener started a transition: the rest hear nothing
        }
        BoundTouch* bound = touchBySerial(serial);
        if (!bound || !bound->node->isRunning() || !bound->listener.onBegan) {
            continue;
        }
        const auto began = bound->listener.onBegan;
        const bool swallow = bound->listener.swallow;
        if (began(touch)) {
            claims_.push_back({id, serial});
            if (swallow) {
                break;
            }
        }
    }
}

void EventDispatcher::deliver(int touchId, Vec2 pixel,
                              std::function<void(const Touch&)> TouchListener::*which,
                              bool release) {
    if (!enabled_ && !release) {
        return;
    }
    const Touch touch = makeTouch(touchId, pixel);
    for (unsigned serial : claimsOf(touchId, release)) {
        BoundTouch* bound = touchBySerial(serial);
        if (!bound || !bound->node->isRunning()) {
            continue;
        }
        const auto fn = bound->listener.*which;
        if (fn) {
            fn(touch);
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 pixel) {
    deliver(id, pixel, &TouchListener::onMoved, false);
}

void EventDispatcher::touchEnded(int id, Vec2 pixel) {
    deliver(id, pixel, &TouchListener::onEnded, true);
}

void EventDispatcher::touchCancelled(int id, Vec2 pixel) {
    deliver(id, pixel, &TouchListener::onCancelled, true);
}

void EventDispatcher::deliverKey(int key, std::function<void(int)> KeyListener::*which) {
    if (!enabled_) {
        return;
    }
    std::vector<unsigned> serials;
    for (const auto& b : keys_) {
        if (b.node->isRunning()) {
            serials.push_back(b.serial);
        }
    }
    for (unsigned serial : serials) {
        BoundKey* bound = keyBySerial(serial);
        if (!bound || !bound->node->isRunning()) {
            continue;
        }
        const auto fn = bound->listener.*which;
        if (fn) {
            fn(key);
        }
    }
}

void EventDispatcher::keyPressed(int key) {
    deliverKey(key, &KeyListener::onPressed);
}

void EventDispatcher::keyReleased(int key) {
    deliverKey(key, &KeyListener::onReleased);
}

}  // namespace engine
