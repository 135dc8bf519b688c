// Composition: sequence, spawn, repeat, repeat forever, speed and eases.
//
// Sequences, spawns and repeats drive their children through updateAt() on
// one shared clock, so a child that ends mid-step hands the rest of the step
// to the next one, and instant children fire exactly once when their moment
// is passed, however large the step.
#include "action_arena.hpp"
#include "action_time.hpp"

#include <engine/action.hpp>
#include <engine/ease.hpp>
#include <engine/node.hpp>

#include <algorithm>

namespace engine {
namespace {

// A composite's children in one array carved next to the composite itself,
// rather than in a vector of its own somewhere else on the heap.
template <class Child>
class Children {
public:
    explicit Children(std::size_t capacity)
        : items_(static_cast<Child*>(arena::allocate(capacity * sizeof(Child)))),
          capacity_(capacity) {}
    ~Children() {
        for (std::size_t i = 0; i < size_; ++i) {
            items_[i].~Child();
        }
        arena::release(items_, capacity_ * sizeof(Child));
    }
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;
    void push(Child c) { ::new (&items_[size_++]) Child(std::move(c)); }
    std::size_t size() const { return size_; }
    Child& operator[](std::size_t i) { return items_[i]; }
    Child* begin() { return items_; }
    Child* end() { return items_ + size_; }

private:
    Child* items_;
    std::size_t size_ = 0;
    std::size_t capacity_;
};

// A composite's stop() stops its children too, so a callback inside that
// stops its node's actions stops every level at once; each level checks
// target_ after every child and goes no further once stopped.
class Composite : public FiniteAction {
public:
    using FiniteAction::FiniteAction;
    void update(float t) override { updateAt(t); }

protected:
    // Every path that ends an action hands on exactly 1; an ease may pass
    // more than 1 on the way (overshoot), which is not the end.
    static bool isEnd(double t) { return t == 1.0; }
};

class Sequence final : public Composite {
public:
    explicit Sequence(std::vector<FinitePtr> actions)
        : Composite(total(actions)), children_(actions.size()) {
        double end = 0;
        for (auto& a : actions) {
            if (a) {
                end += a->duration();
                children_.push({std::move(a), end});
            }
        }
    }
    void start(Node* target) override {
        Composite::start(target);
        current_ = 0;
        running_ = nullptr;
    }
    void stop() override {
        if (running_) {
            running_->stop();
        }
        Composite::stop();
    }
    void updateAt(double t) override {
        const bool atEnd = isEnd(t);
        const double now = atEnd ? duration_ : t * duration_;
        while (target_ && current_ < children_.size()) {
            if (!running_) {
                running_ = children_[current_].action.get();
                runningEnd_ = children_[current_].end;
                running_->start(target_);
            }
            FiniteAction& a = *running_;
            const double end = runningEnd_;
            // Past the end but not at it is an ease overshooting: the last
            // child follows it instead of finishing.
            const bool overshootingLast =
                t > 1 && current_ + 1 == children_.size() && a.duration() > 0;
            if (atEnd || (reachedTime(now, end) && !overshootingLast)) {
                a.updateAt(1);
                ++current_;
                running_ = nullptr;
                continue;
            }
            // A child reached a hair early starts at 0, not a hair before it.
            const double into = now - (end - a.duration());
            a.updateAt((current_ > 0 ? std::max(0.0, into) : into) / a.duration());
            break;
        }
    }

private:
    static double total(const std::vector<FinitePtr>& actions) {
        double sum = 0;
        for (const auto& a : actions) {
            sum += a ? a->duration() : 0;
        }
        return sum;
    }
    // Each child with the moment it ends, from the start of the sequence.
    struct Child {
        FinitePtr action;
        double end;
    };
    Children<Child> children_;
    std::size_t current_ = 0;
    // The child under way and its end, kept here so a tick need not look
    // into the list.
    FiniteAction* running_ = nullptr;
    double runningEnd_ = 0;
};

class Spawn final : public Composite {
public:
    explicit Spawn(std::vector<FinitePtr> actions)
        : Composite(longest(actions)), children_(present(actions)) {
        for (auto& a : actions) {
            if (a) {
                children_.push({std::move(a), false});
            }
        }
    }
    void start(Node* target) override {
        Composite::start(target);
        for (Child& c : children_) {
            c.action->start(target);
            c.finished = false;
        }
    }
    void stop() override {
        for (Child& c : children_) {
            c.action->stop();
        }
        Composite::stop();
    }
    void updateAt(double t) override {
        const bool atEnd = isEnd(t);
        const double now = atEnd ? duration_ : t * duration_;
        for (Child& c : children_) {
            if (!target_) {
                return;
            }
            if (c.finished) {
                continue;
            }
            const double d = c.action->duration();
            if (d > 0 && d >= duration_) {
                // As long as the spawn itself: it follows an ease's overshoot.
                c.finished = atEnd;
                c.action->updateAt(t);
            } else if (atEnd || reachedTime(now, d)) {
                c.finished = true;
                c.action->updateAt(1);
            } else {
                c.action->updateAt(now / d);
            }
        }
    }

private:
    struct Child {
        FinitePtr action;
        bool finished;
    };
    static double longest(const std::vector<FinitePtr>& actions) {
        double d = 0;
        for (const auto& a : actions) {
            d = std::max(d, a ? a->duration() : 0);
        }
        return d;
    }
    static std::size_t present(const std::vector<FinitePtr>& actions) {
        return static_cast<std::size_t>(std::count_if(
            actions.begin(), actions.end(), [](const FinitePtr& a) { return a != nullptr; }));
    }
    Children<Child> children_;
};

class Repeat final : public Composite {
public:
    Repeat(FinitePtr inner, std::uint32_t times)
        : Composite(inner->duration() * times), inner_(std::move(inner)), times_(times) {}
    void start(Node* target) override {
        Composite::start(target);
        loop_ = 0;
        if (times_ > 0) {
            inner_->start(target);
        }
    }
    void stop() override {
        inner_->stop();
        Composite::stop();
    }
    void updateAt(double t) override {
        const double d = inner_->duration();
        const bool atEnd = isEnd(t);
        const double now = atEnd ? duration_ : t * duration_;
        while (target_ && loop_ < times_) {
            const bool last = loop_ + 1 == times_;
            if (d > 0 && !atEnd &&
                (last || !reachedTime(now, d * static_cast<double>(loop_ + 1)))) {
                const double into = now - d * static_cast<double>(loop_);
                inner_->updateAt((loop_ > 0 ? std::max(0.0, into) : into) / d);
                return;
            }
            inner_->updateAt(1);
            if (++loop_ < times_ && target_) {
                inner_->start(target_);
            }
        }
    }

private:
    FinitePtr inner_;
    std::uint64_t times_;
    std::uint64_t loop_ = 0;
};

// An open-ended action around one inner action, which starts and stops with it.
template <class Inner>
class Wrapper : public Action {
public:
    explicit Wrapper(std::unique_ptr<Inner> inner) : inner_(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        inner_->start(target);
    }
    void stop() override {
        inner_->stop();
        Action::stop();
    }

protected:
    std::unique_ptr<Inner> inner_;
};

class RepeatForever final : public Wrapper<FiniteAction> {
public:
    explicit RepeatForever(FinitePtr inner) : Wrapper(std::move(inner)) {}
    bool isDone() const override { return false; }
    void step(double dt) override {
        inner_->step(dt);
        // A loop too short to measure runs once per tick instead of forever.
        const bool measurable = inner_->duration() > kTimeEpsilon;
        while (target_ && inner_->isDone()) {
            const double left = inner_->elapsed() - inner_->duration();
            inner_->start(target_);
            if (!measurable) {
                return;
            }
            // The next loop begins in this very tick, even with nothing left
            // over, so what stands at its start fires on time.
            inner_->step(std::max(0.0, left));
        }
    }
};

class Speed final : public Wrapper<Action> {
public:
    Speed(ActionPtr inner, float factor) : Wrapper(std::move(inner)), factor_(factor) {}
    bool isDone() const override { return inner_->isDone(); }
    void step(double dt) override { inner_->step(dt * static_cast<double>(factor_)); }

private:
    float factor_;
};

template <class Curve>
class Ease final : public Composite {
public:
    Ease(FinitePtr inner, Curve curve)
        : Composite(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
    void start(Node* target) override {
        Composite::start(target);
        inner_->start(target);
    }
    void stop() override {
        inner_->stop();
        Composite::stop();
    }
    void updateAt(double t) override {
        inner_->updateAt(t >= 1 ? 1.0 : static_cast<double>(curve_(static_cast<float>(t))));
    }

private:
    FinitePtr inner_;
    Curve curve_;
};

template <class Curve>
FinitePtr eased(FinitePtr inner, Curve curve) {
    if (!inner) {
        return inner;
    }
    return std::make_unique<Ease<Curve>>(std::move(inner), curve);
}

}  // namespace

FinitePtr sequence(std::vector<FinitePtr> actions) {
    return std::make_unique<Sequence>(std::move(actions));
}
FinitePtr spawnAll(std::vector<FinitePtr> actions) {
    return std::make_unique<Spawn>(std::move(actions));
}
FinitePtr repeat(FinitePtr action, std::uint32_t times) {
    if (!action) {
        return delay(0);
    }
    return std::make_unique<Repeat>(std::move(action), times);
}
ActionPtr repeatForever(FinitePtr action) {
    if (!action) {
        return delay(0);
    }
    return std::make_unique<RepeatForever>(std::move(action));
}
ActionPtr speed(ActionPtr action, float factor) {
    if (!action) {
        return delay(0);
    }
    return std::make_unique<Speed>(std::move(action), factor);
}

FinitePtr easeElasticOut(FinitePtr a, float period) {
    return eased(std::move(a), [period](float t) { return ease::elasticOut(t, period); });
}
FinitePtr easeBackIn(FinitePtr a) {
    return eased(std::move(a), [](float t) { return ease::backIn(t); });
}
FinitePtr easeBackOut(FinitePtr a) {
    return eased(std::move(a), [](float t) { return ease::backOut(t); });
}
FinitePtr easeBackInOut(FinitePtr a) {
    return eased(std::move(a), [](float t) { return ease::backInOut(t); });
}
FinitePtr easeSineOut(FinitePtr a) {
    return eased(std::move(a), [](float t) { return ease::sineOut(t); });
}

}  // namespace engine
