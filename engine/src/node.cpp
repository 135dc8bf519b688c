// The scene graph's node: tree, transform, lifecycle and drawing order. The
// stepping of a node's actions and schedules lives in node_timing.cpp.
#include "node_schedule.hpp"

#include <engine/action.hpp>
#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/node.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
// Shared by every node so that ties in z-order keep the order in which the
// nodes arrived in their parents, across the whole tree.
unsigned nextArrival = 0;
std::uint64_t tickSet = 0;
}  // namespace

std::uint64_t Node::tickSetVersion() {
    return tickSet;
}
void Node::tickSetChanged() {
    ++tickSet;
}

Node::Node() = default;

Node::~Node() {
    tickSetChanged();
    Director::instance().dispatcher().removeListenersOf(this);
}

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

// --- tree ---------------------------------------------------------------------

Node* Node::addChild(std::unique_ptr<Node> child, int z) {
    if (!child) {
        return nullptr;
    }
    if (child->parent_) {
        // Already owned by its parent: a second owner must not delete it.
        (void)child.release();
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    raw->arrival_ = ++nextArrival;
    owned_.push_back(std::move(child));
    ordered_.push_back(raw);
    orderDirty_ = true;
    tickSetChanged();
    if (running_ && !raw->running_) {
        raw->enterTree();
    }
    return raw;
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) {
        return;
    }
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (it == owned_.end()) {
        return;
    }
    std::unique_ptr<Node> detached = std::move(*it);
    owned_.erase(it);
    ordered_.erase(std::find(ordered_.begin(), ordered_.end(), child));
    child->parent_ = nullptr;
    tickSetChanged();
    child->stopSubtree();
    if (child->running_) {
        child->exitTree();
    }
    Director::instance().releaseLater(std::move(detached));
}

void Node::removeFromParent() {
    if (parent_) {
        parent_->removeChild(this);
    }
}

void Node::removeAllChildren() {
    while (!owned_.empty()) {
        removeChild(owned_.back().get());
    }
}

void Node::sortChildren() const {
    std::sort(ordered_.begin(), ordered_.end(), [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    orderDirty_ = false;
}

const std::vector<Node*>& Node::children() const {
    if (orderDirty_) {
        sortChildren();
    }
    return ordered_;
}

Node* Node::childByTag(int tag) const {
    for (Node* c : children()) {
        if (c->tag_ == tag) {
            return c;
        }
    }
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (Node* c : children()) {
        if (c->name_ == name) {
            return c;
        }
    }
    return nullptr;
}

Node* Node::findByName(std::string_view name) const {
    for (Node* c : children()) {
        if (c->name_ == name) {
            return c;
        }
        if (Node* found = c->findByName(name)) {
            return found;
        }
    }
    return nullptr;
}

// Re-ordering counts as arriving again, so the node goes in front of the
// siblings that already share its new z.
void Node::setLocalZOrder(int z) {
    z_ = z;
    arrival_ = ++nextArrival;
    if (parent_) {
        parent_->orderDirty_ = true;
    }
    tickSetChanged();
}

// --- properties -----------------------------------------------------------------

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}

// --- space ------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    if (!transformDirty_) {
        return transform_;
    }
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rotation_ * kRadians);
    const float s = std::sin(rotation_ * kRadians);
    // The turn about the vertical axis shows as the node's own width shrinking.
    const float sx = scaleX_ * (rotationY_ == 0 ? 1.0f : std::cos(rotationY_ * kRadians));
    const float sy = scaleY_;
    // Clockwise on screen with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    Affine m{c * sx, -s * sx, s * sy, c * sy, 0, 0};
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 moved = m.apply(pivot);
    m.tx = position_.x - moved.x;
    m.ty = position_.y - moved.y;
    if (ignoreAnchor_) {
        m.tx += pivot.x;
        m.ty += pivot.y;
    }
    transform_ = m;
    transformDirty_ = false;
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        m = p->nodeToParentTransform() * m;
    }
    return m;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- input --------------------------------------------------------------------------

void Node::addTouchListener(TouchListener listener) {
    Director::instance().dispatcher().addTouchListener(this, std::move(listener));
}

void Node::addKeyListener(KeyListener listener) {
    Director::instance().dispatcher().addKeyListener(this, std::move(listener));
}

// --- lifecycle and frame ----------------------------------------------------------------

void Node::onEnter() {}
void Node::onExit() {}
void Node::update(float) {}
void Node::draw(Renderer&, const Affine&) {}

// Children are walked by index and checked one by one: an onEnter may add
// children (which enter on their own) or remove them.
void Node::enterTree() {
    running_ = true;
    tickSetChanged();
    onEnter();
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        Node* c = owned_[i].get();
        if (!c->running_) {
            c->enterTree();
        }
    }
}

void Node::exitTree() {
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        Node* c = owned_[i].get();
        if (c->running_) {
            c->exitTree();
        }
    }
    running_ = false;
    tickSetChanged();
    onExit();
}

void Node::stopSubtree() {
    stopAllActions();
    cancelSchedules();
    for (auto& c : owned_) {
        c->stopSubtree();
    }
}

void Node::visit(Renderer& renderer, const Affine& parentWorld) {
    if (!visible_) {
        return;
    }
    const Affine world = parentWorld * nodeToParentTransform();
    const auto& kids = children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) {
        kids[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < kids.size(); ++i) {
        kids[i]->visit(renderer, world);
    }
}

}  // namespace engine
