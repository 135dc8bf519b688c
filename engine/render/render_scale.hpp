// How finely a frame is drawn: a share of the screen's pixels along each
// side. Frames that keep the main thread busy past their budget lower it a
// step, frames far under budget raise it back, so a phone whose GPU cannot
// fill a dense screen sixty times a second draws fewer pixels rather than
// stutter and keep the page from answering a touch. Only the drawing buffer
// shrinks: what the game does, and where, stays the same.
#pragma once

#include <vector>

namespace engine {

class RenderScale {
public:
    // A frame's share of the main thread, in ms: half of a 60 Hz frame, the
    // other half left to the browser and the input.
    static constexpr double kBudgetMs = 8;
    // Frames judged together: one slow frame (a picture uploaded, a scene
    // built) moves nothing.
    static constexpr int kWindow = 12;
    // Each step changes the side by this much (the pixels by its square).
    static constexpr double kStep = 0.75;
    // Below this share of the budget a finer step would still fit.
    static constexpr double kRaiseBelow = 0.35;

    // floor: the lowest share (1 never lowers).
    explicit RenderScale(double floor = 1);

    double scale() const { return scale_; }
    double floor() const { return floor_; }
    void setFloor(double floor);

    // One drawn frame's main-thread time; true when the scale changed.
    bool addFrame(double ms);

private:
    double floor_;
    double scale_ = 1;
    std::vector<double> frames_;
};

}  // namespace engine
