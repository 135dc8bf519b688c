/*
 * Packs rectangles into a page of fixed size by keeping a list of the free rectangles left on it.
 * take cuts a request from the x, y corner of one of them and lists the leftovers again; giveBack
 * returns a rectangle and has merge rejoin neighbours. Both keep used_, the area handed out, so
 * callers must give back exactly the rectangles that take gave them, once each.
 */
#include "atlas_page.hpp"

#include <algorithm>
#include <climits>

namespace engine {

AtlasPage::AtlasPage(int width, int height)
    : width_(width), height_(height), free_{{0, 0, width, height}} {}

bool AtlasPage::take(int w, int h, PageRect& out) {
    auto best = free_.end();
    int bestShort = INT_MAX, bestLong = INT_MAX;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->w < w || it->h < h) {
            continue;
        }
        const int a = it->w - w, b = it->h - h;
        const int shortSide = std::min(a, b), longSide = std::max(a, b);
        // The best fit has the smallest shorter leftover; ties go to the smaller longer one, then
        // to the earlier rectangle.
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            best = it;
            bestShort = shortSide;
            bestLong = longSide;
        }
    }
    if (best == free_.end()) {
        return false;
    }
    const PageRect f = *best;
    free_.erase(best);
    out = {f.x, f.y, w, h};
    // The cut runs along the shorter leftover, so the larger piece stays whole.
    PageRect right, below;
    // Taking 60 x 30 from 100 x 100 leaves 40 and 70, so below keeps the full width: 100 x 70,
    // with 40 x 30 to the right.
    if (f.w - w < f.h - h) {
        right = {f.x + w, f.y, f.w - w, h};
        below = {f.x, f.y + h, f.w, f.h - h};
    } else {
        right = {f.x + w, f.y, f.w - w, f.h};
        below = {f.x, f.y + h, w, f.h - h};
    }
    for (const PageRect& piece : {right, below}) {
        if (piece.w > 0 && piece.h > 0) {
            free_.push_back(piece);
        }
    }
    used_ += static_cast<long long>(w) * h;
    return true;
}

void AtlasPage::giveBack(PageRect r) {
    used_ -= static_cast<long long>(r.w) * r.h;
    // With nothing taken, the list restarts as one rectangle, which undoes any splits merge could
    // not join.
    if (used_ <= 0) {
        used_ = 0;
        free_ = {{0, 0, width_, height_}};
        return;
    }
    free_.push_back(r);
    merge();
}

// Two free rectangles that share a whole edge become one, until none do.
void AtlasPage::merge() {
    bool joined = true;
    while (joined) {
        // An erase shifts the indices, so each join restarts the search.
        joined = false;
        for (std::size_t i = 0; i < free_.size() && !joined; ++i) {
            for (std::size_t j = 0; j < free_.size() && !joined; ++j) {
                PageRect& a = free_[i];
                const PageRect& b = free_[j];
                if (i == j) {
                    continue;
                }
                if (a.x == b.x && a.w == b.w && a.y + a.h == b.y) {
                    a.h += b.h;
                    joined = true;
                } else if (a.y == b.y && a.h == b.h && a.x + a.w == b.x) {
                    a.w += b.w;
                    joined = true;
                }
                if (joined) {
                    free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
        }
    }
}

}  // namespace engine
