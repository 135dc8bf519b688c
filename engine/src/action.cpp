// The action base classes and the instant actions.
#include "action_arena.hpp"
#include "action_leaf.hpp"
#include "action_time.hpp"

#include <engine/action.hpp>
#include <engine/node.hpp>

#include <algorithm>

namespace engine {

void* Action::operator new(std::size_t bytes) {
    return arena::allocate(bytes);
}

void Action::operator delete(void* p, std::size_t bytes) noexcept {
    arena::release(p, bytes);
}

void Action::start(Node* target) {
    target_ = target;
}

// A stopped action forgets its node; composites check this after each child
// so that nothing more fires once a callback has stopped them.
void Action::stop() {
    target_ = nullptr;
}

FiniteAction::FiniteAction(double duration) : duration_(std::max(0.0, duration)) {}

void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void FiniteAction::step(double dt) {
    if (FiniteAction::isDone()) {
        return;
    }
    firstStep_ = false;
    elapsed_ += std::max(0.0, dt);
    updateAt(reachedTime(elapsed_, duration_) ? 1.0 : elapsed_ / duration_);
}

bool FiniteAction::isDone() const {
    return !firstStep_ && reachedTime(elapsed_, duration_);
}

namespace {

// Instant actions fire each time they are updated; the containers update
// them exactly once per run, when their moment is reached.
template <class Self>
class Instant : public Leaf<Self> {
public:
    Instant() : Leaf<Self>(0) {}
};

class Show final : public Instant<Show> {
public:
    explicit Show(bool visible) : visible_(visible) {}
    void update(float) override {
        if (target_) {
            target_->setVisible(visible_);
        }
    }

private:
    bool visible_;
};

class Place final : public Instant<Place> {
public:
    explicit Place(Vec2 p) : p_(p) {}
    void update(float) override {
        if (target_) {
            target_->setPosition(p_);
        }
    }

private:
    Vec2 p_;
};

class Call final : public Instant<Call> {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void update(float) override {
        if (target_ && fn_) {
            fn_();
        }
    }

private:
    std::function<void()> fn_;
};

class RemoveSelf final : public Instant<RemoveSelf> {
public:
    void update(float) override {
        if (target_) {
            target_->removeFromParent();
        }
    }
};

class Delay final : public Leaf<Delay> {
public:
    using Leaf::Leaf;
    void update(float) override {}
};

}  // namespace

FinitePtr show() {
    return std::make_unique<Show>(true);
}
FinitePtr hide() {
    return std::make_unique<Show>(false);
}
FinitePtr place(Vec2 p) {
    return std::make_unique<Place>(p);
}
FinitePtr call(std::function<void()> fn) {
    return std::make_unique<Call>(std::move(fn));
}
FinitePtr removeSelf() {
    return std::make_unique<RemoveSelf>();
}
FinitePtr delay(double seconds) {
    return std::make_unique<Delay>(seconds);
}

}  // namespace engine
