// How finely a frame is drawn: a share of the screen's pixels along each
// side. Frames that keep the main thread busy past their budget lower it a
// step, frames far under budget raise it back, so a phone whose GPU cannot
// fill a dense screen sixty times a second draws fewer pixels rather than
// stutter and keep the page from answering a touch; a drop that leaves
// frames as slow as before is undone, as their time was not the pixels'.
// Only the drawing buffer shrinks: what the game does, and where, stays the
// same.
#pragma once

#include <vector>

namespace engine {

class RenderScale {
public:
    // A frame's share of the main thread, in ms: half of a 60 Hz frame, the
    // other half left to the browser and the input.
    static constexpr double kBudgetMs = 8;
    // Frames judged together: one slow frame (a picture uploaded, a scene
    // built) moves nothing. The first judgement comes sooner, so a phone that
    // cannot draw its whole screen in budget shows few slow frames.
    static constexpr int kWindow = 12;
    static constexpr int kFirstWindow = 5;
    // A step changes the side by this much (the pixels by its square); a
    // frame far over budget goes down as far as its cost says at once.
    static constexpr double kStep = 0.75;
    // A drop aims this far under the budget, so the next window fits.
    static constexpr double kAim = 0.8;
    // Below this share of the budget a finer step would still fit.
    static constexpr double kRaiseBelow = 0.35;
    // A drop whose frames kept more than this share of the cost before it
    // bought nothing: the time goes somewhere other than the pixels (script,
    // a slow main thread), so the picture goes back to what it was and stays
    // that fine while frames are slow.
    static constexpr double kNoGain = 0.9;

    // floor: the lowest share (1 never lowers).
    explicit RenderScale(double floor = 1);

    double scale() const { return scale_; }
    double floor() const { return floor_; }
    void setFloor(double floor);

    // One drawn frame's main-thread time; true when the scale changed.
    bool addFrame(double ms);
    // Frames still to come before the next judgement.
    int framesToJudge() const;

private:
    bool judged_ = false;
    double floor_;
    // Where frames stopped gaining from fewer pixels: drops go no lower.
    double noGainFloor_ = 0;
    // The last drop, until the window after it says whether it paid.
    double droppedFrom_ = 0;
    double costBeforeDrop_ = 0;
    double scale_ = 1;
    std::vector<double> frames_;
};

}  // namespace engine
