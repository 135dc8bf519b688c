#include "render_scale.hpp"

#include <algorithm>

namespace engine {

RenderScale::RenderScale(double floor) {
    setFloor(floor);
}

void RenderScale::setFloor(double floor) {
    floor_ = std::clamp(floor, 0.0, 1.0);
    scale_ = std::max(scale_, floor_);
}

bool RenderScale::addFrame(double ms) {
    frames_.push_back(ms);
    if (static_cast<int>(frames_.size()) < kWindow) {
        return false;
    }
    const auto middle = frames_.begin() + kWindow / 2;
    std::nth_element(frames_.begin(), middle, frames_.end());
    const double typical = *middle;
    frames_.clear();
    const double before = scale_;
    if (typical > kBudgetMs) {
        scale_ = std::max(floor_, scale_ * kStep);
    } else if (typical < kBudgetMs * kRaiseBelow) {
        scale_ = std::min(1.0, scale_ / kStep);
    }
    return scale_ != before;
}

}  // namespace engine
