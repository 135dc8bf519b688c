/*
 * Collects frame times into a window, judges it by its median and moves the scale at most once per
 * window. A drop is remembered for one further window, which either keeps it or undoes it.
 */
#include "render_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

RenderScale::RenderScale(double floor) {
    setFloor(floor);
}

void RenderScale::setFloor(double floor) {
    floor_ = std::clamp(floor, 0.0, 1.0);
    // Raising the floor lifts the scale at once; lowering it leaves the scale for later windows to
    // change.
    scale_ = std::max(scale_, floor_);
}

bool RenderScale::addFrame(double ms) {
    frames_.push_back(ms);
    if (framesToJudge() > 0) {
        return false;
    }
    const auto middle = frames_.begin() + static_cast<std::ptrdiff_t>(frames_.size() / 2);
    std::nth_element(frames_.begin(), middle, frames_.end());
    const double typical = *middle;
    frames_.clear();
    judged_ = true;
    const double before = scale_;
    if (typical <= kBudgetMs) {
        noGainFloor_ = 0;  // slow again later, fewer pixels may pay then
    }
    const bool dropJustMade = droppedFrom_ > 0;
    const double droppedFrom = droppedFrom_;
    droppedFrom_ = 0;
    // A drop from 1 at 16 ms is undone if the next median is above 14.4 ms.
    if (typical > kBudgetMs && dropJustMade && typical > costBeforeDrop_ * kNoGain) {
        scale_ = droppedFrom;
        noGainFloor_ = droppedFrom;
    } else if (typical > kBudgetMs) {
        // The frame's cost goes with the pixels drawn, the square of the side.
        const double fits = scale_ * std::sqrt(kBudgetMs * kAim / typical);
        // At scale 1, 16 ms gives sqrt(6.4 / 16) = 0.63, below the 0.75 step, so 0.63 is taken; 10
        // ms gives 0.8, so the step wins.
        scale_ = std::max({floor_, noGainFloor_, std::min(scale_ * kStep, fits)});
        if (scale_ < before) {
            droppedFrom_ = before;
            costBeforeDrop_ = typical;
        }
    } else if (typical < kBudgetMs * kRaiseBelow) {
        scale_ = std::min(1.0, scale_ / kStep);
    }
    return scale_ != before;
}

int RenderScale::framesToJudge() const {
    return (judged_ ? kWindow : kFirstWindow) - static_cast<int>(frames_.size());
}

}  // namespace engine
