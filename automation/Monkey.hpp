// Seeded random input for shaking every screen: taps, drags and rubs
// anywhere, often near the current hint and near named nodes, the back key
// now and then, background and foreground now and then; and now and then a
// second finger (or a palm) that comes down, wanders and lifts, over or
// between the first finger's gestures, as small hands do.
#pragma once

#include <engine/geometry.hpp>
#include <engine/random.hpp>

#include <cstdint>
#include <functional>

namespace automation {

class Monkey {
public:
    Monkey(std::uint64_t seed, double seconds, std::function<void()> background,
           std::function<void()> foreground);

    // The input of this frame; false once its time is up (it then lets go of
    // any finger and comes back to the foreground).
    bool beforeTick();
    int touches() const { return touches_; }
    // Input events given: touch downs, moves and ups, keys, background and
    // foreground.
    long long events() const { return events_; }

private:
    enum class Gesture { None, Drag, Rub, Away };
    engine::Vec2 pickPoint(engine::Random& random);
    void startGesture();
    void otherFinger();
    void finish();

    engine::Random random_;
    int framesLeft_;
    std::function<void()> background_, foreground_;
    Gesture gesture_ = Gesture::None;
    int gestureFrames_ = 0;
    engine::Vec2 from_, to_;
    // The second finger draws from a stream of its own, so the first finger
    // plays exactly as it would alone.
    engine::Random others_;
    bool otherDown_ = false;
    int otherFrames_ = 0;
    engine::Vec2 otherAt_;
    int touches_ = 0;
    long long events_ = 0;
    bool finished_ = false;
};

}  // namespace automation
