// Room on one atlas page: rectangles are cut from free rectangles
// (the best fitting one, split along its shorter leftover side), and room
// given back joins its neighbours again, so the pictures of the next scene
// fill what the last one left.
#pragma once

#include <vector>

namespace engine {

struct PageRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PageRect&) const = default;
};

class AtlasPage {
public:
    explicit AtlasPage(int side) : AtlasPage(side, side) {}
    AtlasPage(int width, int height);
    // False when no free rectangle holds w x h.
    bool take(int w, int h, PageRect& out);
    void giveBack(PageRect r);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return used_ == 0; }
    // Pixels taken now.
    long long usedArea() const { return used_; }
    const std::vector<PageRect>& freeRects() const { return free_; }

private:
    void merge();
    int width_, height_;
    long long used_ = 0;
    std::vector<PageRect> free_;
};

}  // namespace engine
