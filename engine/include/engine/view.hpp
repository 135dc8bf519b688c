// The view onto the device screen: its size in pixels and the design
// resolution the game lays itself out in.
#pragma once

#include <engine/geometry.hpp>

#include <string>

namespace engine {

enum class ResolutionPolicy { ExactFit };

class View {
public:
    View(std::string name, Size framePixels);
    const std::string& name() const { return name_; }

    Size frameSize() const { return frame_; }
    void setFrameSize(Size pixels) { frame_ = pixels; }

    // Exact fit stretches the design area over the whole frame in both
    // directions: no borders, aspect ratio not kept.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    // The design size once set, the frame size before.
    Size visibleSize() const { return hasDesign_ ? design_ : frame_; }

    // Screen pixels have their origin top-left, y down; design space has its
    // origin bottom-left, y up.
    Vec2 screenToDesign(Vec2 pixel) const;
    Vec2 designToScreen(Vec2 point) const;

private:
    std::string name_;
    Size frame_;
    Size design_;
    bool hasDesign_ = false;
};

}  // namespace engine
