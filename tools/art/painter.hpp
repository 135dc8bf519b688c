// Draws the catalog's shape lists with Cairo in the game's own convention
// (y up, origin bottom-left), so a full-screen part's shapes can be written
// in the same 768 x 1024 design coordinates its step tables use.
#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

    // The language the words of text shapes are taken in.
    void setLanguage(std::string code) { language_ = std::move(code); }
    const std::string& language() const { return language_; }
    // Where each text drawn so far lies, rim included, in image pixels
    // (x right, y down from the top left corner).
    struct Box {
        double x0, y0, x1, y1;
        std::string words;
    };
    const std::vector<Box>& textBoxes() const { return textBoxes_; }

    // `each` text may hold "%i", replaced by `value`.
    void shapes(const nlohmann::json& list, int value = 0);
    void shape(const nlohmann::json& s, int value = 0);

    // Bold centred text inside `maxWidth` and inside the picture, white with a
    // dark rim unless told. Pango lays it out, so every script is shaped
    // and right-to-left words run the right way.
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
    std::string language_ = "en";
    std::vector<Box> textBoxes_;
};

}  // namespace art
