// Draws the catalog's shape lists with Cairo in the game's own convention
// (y up, origin bottom-left), so a full-screen part's shapes can be written
// in the same 768 x 1024 design coordinates its step tables use.
#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <string>

namespace art {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// Colour names the catalog may use; the patient's colours follow the colour
// set (the variant, CHAR_NO 1 to 3, unless the entry names sets of its own),
// everything else is fixed so every kind looks alike.
class Palette {
public:
    explicit Palette(int variant) : variant_(variant) {}
    // "#rrggbb", "#rrggbbaa" or a name; anything else throws, so a typo
    // stops the build instead of drawing the wrong colour.
    Rgba colour(const std::string& name) const;
    static bool isNone(const std::string& name) { return name == "none"; }

private:
    int variant_;
};

class Painter {
public:
    // Sets up a y-up space of width x height on the context's current matrix.
    Painter(cairo_t* cr, double width, double height, const Palette& palette);

    // `each` text may hold "%i", replaced by `value`.
    void shapes(const nlohmann::json& list, int value = 0);
    void shape(const nlohmann::json& s, int value = 0);

    // Bold centred text inside `maxWidth`, white with a dark rim unless told.
    void text(double x, double y, const std::string& words, double size, double maxWidth,
              const Rgba& fill, const Rgba* rim, bool upright = true);
    void roundedRect(double cx, double cy, double w, double h, double radius);
    void fillAndStroke(const Rgba* fill, const Rgba* stroke, double width);
    // Thin lines of a tool drawn small (a tray icon's picture) stay visible.
    void setMinimumLinePixels(double px) { minLinePx_ = px; }
    cairo_t* context() const { return cr_; }
    const Palette& palette() const { return palette_; }

private:
    void path(const nlohmann::json& s);
    void tube(const nlohmann::json& s);
    void smoothPath(const nlohmann::json& points, bool closed);
    double lineWidth(double w) const;

    cairo_t* cr_;
    const Palette& palette_;
    double minLinePx_ = 0;
};

}  // namespace art
