/*
 * Converts points between frame pixels, y down, and design units, y up, scaling each axis by
 * itself and giving a default point when the size to divide by is not positive.
 */
#include <engine/view.hpp>

namespace engine {

View::View(std::string name, Size framePixels) : name_(std::move(name)), frame_(framePixels) {}

void View::setDesignResolution(Size design, ResolutionPolicy /*policy: exact fit only*/) {
    design_ = design;
    hasDesign_ = true;
}

Vec2 View::screenToDesign(Vec2 pixel) const {
    const Size vis = visibleSize();
    if (frame_.width <= 0 || frame_.height <= 0) {
        return {};
    }
    // In a frame 400 pixels high showing 800 units, pixel y 100 becomes (400 - 100) * 800 / 400 =
    // 600.
    return {pixel.x * vis.width / frame_.width,
            (frame_.height - pixel.y) * vis.height / frame_.height};
}

Vec2 View::designToScreen(Vec2 point) const {
    const Size vis = visibleSize();
    if (vis.width <= 0 || vis.height <= 0) {
        return {};
    }
    return {point.x * frame_.width / vis.width,
            frame_.height - point.y * frame_.height / vis.height};
}

}  // namespace engine
