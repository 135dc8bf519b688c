/*
 * Turns JSON shape descriptions into cairo drawing, with y running up from the bottom edge. A list
 * goes through shapes() to shape(), which resolves colours against the palette, has path() lay the
 * outline, then lets fillAndStroke() paint it and clear the path. Tubes and words branch off to
 * tube() and text(), since each paints in more than one pass of its own. The transform set in the
 * constructor stays on the cairo context, and every later coordinate depends on it. Each drawn
 * text also leaves its device-space bounds in textBoxes_. Unknown colours and shapes throw
 * std::invalid_argument.
 */
#include "painter.hpp"

#include "asset_catalog.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <pango/pangocairo.h>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes "#rrggbb" or "#rrggbbaa" and scales each pair of digits to 0..1: "#ff9800" gives 1,
// 152/255 and 0. Without the last pair the colour is opaque.
Rgba hex(std::string_view s) {
    auto byte = [&](std::size_t at) {
        return std::stoi(std::string(s.substr(at, 2)), nullptr, 16) / 255.0;
    };
    Rgba c{byte(1), byte(3), byte(5), 1};
    if (s.size() == 9) {
        c.a = byte(7);
    }
    return c;
}

struct Vec {
    double x, y;
};

// Reads an [x, y] pair. The checked at() throws on a missing element, so a short point is an error
// and not a silent zero.
Vec point(const nlohmann::json& p) {
    return {p.at(0).get<double>(), p.at(1).get<double>()};
}

// A value of the wrong JSON type counts as absent and yields the fallback, unlike point(), which
// throws.
double num(const nlohmann::json& s, const char* key, double fallback) {
    const auto it = s.find(key);
    return it != s.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

Rgba Palette::colour(const std::string& name) const {
    if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
        return hex(name);
    }
    // Patient colour sets. 1 to 3 are the variants (CHAR_NO) of the patients
    // most levels share: light, tan and brown skin; brown, blond and black
    // hair. 4 to 6 are level 5's own three patients (4 is also level 6's
    // first, whose nose close-up is drawn with set 1's skin and eyes, so 4
    // keeps them and differs in hair and clothes); 7 is level 2's patient.
    static const std::map<std::string, std::vector<const char*>> kVariant = {
        {"skin", {"#ffd9bd", "#e8b48a", "#b07650", "#ffd9bd", "#8d5a3b", "#f6d2b8", "#e8b48a"}},
        {"skinShade",
         {"#f0b894", "#c98f63", "#8a5636", "#f0b894", "#6e432a", "#dcae8d", "#c98f63"}},
        {"cheek", {"#ff9aa2", "#f28a8a", "#e0787a", "#ff9aa2", "#d77a7a", "#ff9aa2", "#f28a8a"}},
        {"hair", {"#6b3f1f", "#f2b632", "#2d1e14", "#c8552b", "#1b1b1b", "#a0703c", "#2d1e14"}},
        {"brow", {"#4a2a12", "#b07d12", "#1a110b", "#8a3a1a", "#111111", "#6e4a24", "#1a110b"}},
        {"iris", {"#3d8bfd", "#3fae5a", "#8a5a2b", "#3d8bfd", "#5b3a1e", "#4caf50", "#8a5a2b"}},
        {"shirt", {"#7fd0ff", "#ff9ecf", "#9be27a", "#ffb74d", "#ba68c8", "#4dd0e1", "#ffb74d"}},
    };
    // The house palette (assets/catalog/README.md says what each is for).
    static const std::map<std::string, const char*> kFixed = {
        {"outline", "#3b2a2a"}, {"steel", "#b8c4d0"},    {"steelDark", "#7d8b99"},
        {"blue", "#3d8bfd"},    {"blueDark", "#1f5fbf"}, {"white", "#ffffff"},
        {"black", "#000000"},   {"red", "#ff4d5e"},      {"yellow", "#ffd54f"},
        {"green", "#2ecc71"},   {"orange", "#ff9800"},   {"purple", "#9c27b0"},
        {"pink", "#ff6fa8"},    {"medicine", "#ff5a7a"}, {"glass", "#dff4ff"},
        {"beam", "#ff1744"},
    };
    // Variants count from 1 and the lists from 0. Out-of-range variants take the nearest end: 0
    // uses the first colour, 12 the seventh. A new colour set needs an entry in every list, or the
    // shorter ones go on using their last colour for it.
    if (const auto it = kVariant.find(name); it != kVariant.end()) {
        const int v = std::clamp(variant_, 1, static_cast<int>(it->second.size()));
        return hex(it->second[static_cast<std::size_t>(v - 1)]);
    }
    if (const auto it = kFixed.find(name); it != kFixed.end()) {
        return hex(it->second);
    }
    throw std::invalid_argument("unknown colour \"" + name + "\"");
}

Painter::Painter(cairo_t* cr, double width, double height, const Palette& palette)
    : cr_(cr), palette_(palette) {
    (void)width;
    // Moves the origin to the bottom edge and flips y. With height 100, a point at y = 30 lands 70
    // below the top. The move must come before the flip, as cairo applies later calls in the
    // already changed space.
    cairo_translate(cr_, 0, height);
    cairo_scale(cr_, 1, -1);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// Widens a line that would come out thinner than minLinePx_ device pixels. With a minimum of 2 and
// a scale of 0.25, width 4 would cover 1 pixel, so 8 is returned. A minimum of 0 or less turns
// this off.
double Painter::lineWidth(double w) const {
    if (minLinePx_ <= 0) {
        return w;
    }
    double dx = w, dy = 0;
    cairo_user_to_device_distance(cr_, &dx, &dy);
    const double px = std::hypot(dx, dy);
    return px >= minLinePx_ || px <= 0 ? w : w * minLinePx_ / px;
}

void Painter::roundedRect(double cx, double cy, double w, double h, double radius) {
    const double x = cx - w / 2, y = cy - h / 2;
    // A radius beyond half the shorter side would make the corner arcs overlap; a 40 x 10 box
    // asked for 20 gets 5.
    const double r = std::min({radius, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr_, x, y, w, h);
        return;
    }
    // Without a new sub-path, cairo would join any current point to the first arc with a line. It
    // also draws the straight sides itself, from the end of one arc to the start of the next.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr_);
}

void Painter::fillAndStroke(const Rgba* fill, const Rgba* stroke, double width) {
    if (fill != nullptr) {
        cairo_set_source_rgba(cr_, fill->r, fill->g, fill->b, fill->a);
        // Filling normally consumes the path, so it is kept when a stroke has to follow. The
        // stroke comes second and covers the fill's edge.
        stroke != nullptr ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    }
    if (stroke != nullptr) {
        cairo_set_source_rgba(cr_, stroke->r, stroke->g, stroke->b, stroke->a);
        cairo_set_line_width(cr_, lineWidth(width));
        cairo_stroke(cr_);
    }
    // With neither fill nor stroke the path would still be there and join the next shape.
    cairo_new_path(cr_);
}

// Catmull-Rom through the points, as Bezier segments.
void Painter::smoothPath(const nlohmann::json& points, bool closed) {
    std::vector<Vec> p;
    for (const auto& q : points) {
        p.push_back(point(q));
    }
    const std::size_t n = p.size();
    if (n < 2) {
        return;
    }
    // Neighbours past the ends: a closed path wraps round, so with 4 points index -1 is point 3;
    // an open one repeats its end point.
    auto at = [&](long i) {
        if (closed) {
            return p[static_cast<std::size_t>((i % static_cast<long>(n) + n) % n)];
        }
        return p[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    cairo_move_to(cr_, p[0].x, p[0].y);
    const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segments; ++i) {
        const Vec a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        // The curve runs from b to c, and a and d only set the slopes. With x at 0, 10, 20 and 30
        // the control points fall at 13.33 and 16.67, evenly spaced, so a straight row stays
        // straight.
        cairo_curve_to(cr_, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                       c.y - (d.y - b.y) / 6, c.x, c.y);
    }
    if (closed) {
        cairo_close_path(cr_);
    }
}

// Only adds to cairo's current path; painting is left to the caller, which lets tube() lay the
// same outline twice.
void Painter::path(const nlohmann::json& s) {
    const std::string t = s.value("t", std::string());
    if (t == "circle" || t == "ellipse") {
        const Vec c = point(s.at("c"));
        const auto& r = s.at("r");
        const double rx = r.is_array() ? r.at(0).get<double>() : r.get<double>();
        const double ry = r.is_array() ? r.at(1).get<double>() : rx;
        // An ellipse is a unit circle under a stretched transform. Restoring before the stroke
        // keeps the outline equally thick all round, because the path keeps its shape but the pen
        // uses the transform in force when stroking.
        cairo_save(cr_);
        cairo_translate(cr_, c.x, c.y);
        cairo_scale(cr_, rx, ry);
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr_);
    } else if (t == "rect") {
        const Vec c = point(s.at("c")), size = point(s.at("s"));
        roundedRect(c.x, c.y, size.x, size.y, num(s, "round", 0));
    } else if (t == "poly" || t == "line") {
        bool first = true;
        for (const auto& q : s.at("p")) {
            const Vec v = point(q);
            first ? cairo_move_to(cr_, v.x, v.y) : cairo_line_to(cr_, v.x, v.y);
            first = false;
        }
        if (t == "poly") {
            cairo_close_path(cr_);
        }
    } else if (t == "curve" || t == "tube") {
        smoothPath(s.at("p"), s.value("closed", false));
    } else if (t == "arc") {
        const Vec c = point(s.at("c"));
        const auto& a = s.at("a");
        cairo_new_sub_path(cr_);
        // Angles are in degrees, from the right and counter-clockwise on screen, since y runs up.
        // An end below the start goes on past the full turn: 350 to 10 covers 20 degrees.
        cairo_arc(cr_, c.x, c.y, s.at("r").get<double>(), a.at(0).get<double>() * kPi / 180,
                  a.at(1).get<double>() * kPi / 180);
        // The mere presence of the key closes the arc with a chord, which the outline then follows
        // too.
        if (s.contains("fill")) {
            cairo_close_path(cr_);
        }
    } else if (t == "star") {
        const Vec c = point(s.at("c"));
        const double r = s.at("r").get<double>();
        const int n = std::max(3, s.value("n", 5));
        const double inner = r * (n <= 4 ? 0.35 : 0.45);
        for (int i = 0; i < 2 * n; ++i) {
            // Starts straight up and alternates outer and inner corners; 5 points make 10 corners,
            // 36 degrees apart.
            const double ang = kPi / 2 + i * kPi / n;
            const double rr = i % 2 == 0 ? r : inner;
            const double x = c.x + rr * std::cos(ang), y = c.y + rr * std::sin(ang);
            i == 0 ? cairo_move_to(cr_, x, y) : cairo_line_to(cr_, x, y);
        }
        cairo_close_path(cr_);
    } else if (t == "heart") {
        const Vec c = point(s.at("c"));
        const double r = s.at("r").get<double>();
        // Begins at the bottom tip, rises along the left lobe to the notch at 0.45 r above the
        // centre, and returns down the right.
        cairo_move_to(cr_, c.x, c.y - r);
        cairo_curve_to(cr_, c.x - r * 1.3, c.y - r * 0.2, c.x - r * 0.9, c.y + r * 1.05, c.x,
                       c.y + r * 0.45);
        cairo_curve_to(cr_, c.x + r * 0.9, c.y + r * 1.05, c.x + r * 1.3, c.y - r * 0.2, c.x,
                       c.y - r);
        cairo_close_path(cr_);
    } else {
        // Also reached when "t" is missing. Text has no outline here, as shape() handles it
        // earlier.
        throw std::invalid_argument("unknown shape \"" + t + "\"");
    }
}

void Painter::shape(const nlohmann::json& s, int value) {
    const std::string t = s.value("t", std::string());
    const double alpha = num(s, "alpha", 1);
    // Open shapes default to no fill, the others to white; text alone defaults to no stroke.
    const bool open = t == "line" || t == "curve" || t == "arc";
    if (t == "tube") {
        tube(s);
        return;
    }
    const std::string fillName = s.value("fill", std::string(open ? "none" : "white"));
    const std::string strokeName = s.value("stroke", std::string(t == "text" ? "none" : "outline"));
    auto colour = [&](const std::string& name) {
        Rgba c = Palette::isNone(name) ? Rgba{0, 0, 0, 0} : palette_.colour(name);
        // The shape's alpha multiplies the colour's own, so "#ff000080" at alpha 0.5 ends near
        // 0.25.
        c.a *= alpha;
        return c;
    };
    const Rgba fill = colour(fillName), stroke = colour(strokeName);
    const bool hasFill = !Palette::isNone(fillName);
    const bool hasStroke = !Palette::isNone(strokeName);
    if (t == "text") {
        const Vec c = point(s.at("c"));
        const std::string words = engine::catalog::fillNumber(
            engine::catalog::wordsIn(s.value("text", nlohmann::json()), language_, 0), value);
        text(c.x, c.y, words, num(s, "size", 24), num(s, "maxWidth", 1e9), fill,
             hasStroke ? &stroke : nullptr);
        return;
    }
    // Turning needs a centre, so "rot" has no effect on shapes given only by their points "p".
    const bool rotated = s.contains("rot") && s.contains("c");
    if (rotated) {
        const Vec c = point(s.at("c"));
        cairo_save(cr_);
        cairo_translate(cr_, c.x, c.y);
        cairo_rotate(cr_, -num(s, "rot", 0) * kPi / 180);  // clockwise on screen
        cairo_translate(cr_, -c.x, -c.y);
    }
    path(s);
    // The path stays turned after the restore because cairo stores it already transformed.
    if (rotated) {
        cairo_restore(cr_);
    }
    fillAndStroke(hasFill ? &fill : nullptr, hasStroke ? &stroke : nullptr, num(s, "w", 4));
}

// Tubing, threads and tweezer arms: a thick smooth stroke in `fill` with the
// cartoon outline round it, so a line reads as a thing and not a hairline.
void Painter::tube(const nlohmann::json& s) {
    const double w = num(s, "w", 12), rim = num(s, "rim", 3), alpha = num(s, "alpha", 1);
    Rgba body = palette_.colour(s.value("fill", std::string("steel")));
    Rgba edge = palette_.colour(s.value("stroke", std::string("outline")));
    body.a *= alpha;
    edge.a *= alpha;
    path(s);
    // The wider edge goes down first and the body covers its middle: w 12 and rim 3 give an 18
    // stroke under a 12 one, leaving 3 showing on each side.
    fillAndStroke(nullptr, &edge, w + 2 * rim);
    // Laid again because fillAndStroke() has cleared the path.
    path(s);
    fillAndStroke(nullptr, &body, w);
}

void Painter::shapes(const nlohmann::json& list, int value) {
    if (!list.is_array()) {
        return;
    }
    // List order is stacking order: later shapes cover earlier ones.
    for (const auto& s : list) {
        shape(s, value);
    }
}

void Painter::text(double x, double y, const std::string& words, double size, double maxWidth,
                   const Rgba& fill, const Rgba* rim, bool upright) {
    // Nothing is drawn and no box is recorded, so textBoxes_ can hold fewer entries than there are
    // text shapes.
    if (words.empty() || size <= 0) {
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, 1, -1);  // text wants y down
    if (!upright) {
        cairo_rotate(cr_, -kPi / 2);
    }
    // The room from the centre to the picture's nearer edges, in the text's
    // own direction: a long word is made smaller rather than cut off.
    double halfW = 0, halfH = 0;
    {
        double cx = 0, cy = 0;
        // The room is measured in device pixels and then turned back into text units. On a 200
        // pixel wide image with the centre at 150, the nearer edge is 50 away, which at scale 2 is
        // 25 units.
        cairo_user_to_device(cr_, &cx, &cy);
        cairo_surface_t* target = cairo_get_target(cr_);
        double wx = std::min(cx, cairo_image_surface_get_width(target) - cx), wy = 0;
        double hx = 0, hy = std::min(cy, cairo_image_surface_get_height(target) - cy);
        cairo_device_to_user_distance(cr_, &wx, &wy);
        cairo_device_to_user_distance(cr_, &hx, &hy);
        halfW = std::hypot(wx, wy);
        halfH = std::hypot(hx, hy);
        // Turned text runs along the picture's height, so the two limits trade places.
        if (!upright) {
            std::swap(halfW, halfH);
        }
        if (halfW < 1 || halfH < 1) {  // centred off the picture: only maxWidth holds
            halfW = halfH = 1e9;
        }
    }
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    auto measure = [&](double px, PangoRectangle& ink) {
        pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, words.c_str(), -1);
        // Ink extents cover the visible glyphs only, not the line's ascent and spacing, so fitting
        // and centring follow what is seen.
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
    };
    PangoRectangle ink;
    measure(size, ink);
    // The rim grows with the letters but stays at least 2 wide: size 28 gives 4, size 10 gives 2.
    auto rimOf = [&](double px) { return rim != nullptr ? std::max(2.0, px / 7) : 0.0; };
    // Shrinks by the tighter of the two ratios, with 2% to spare: ink 200 wide in a room of 100
    // takes size 40 to 19.6. It repeats because the rim changes with the size and the extents are
    // whole numbers; eight tries bound the loop.
    for (int tries = 0; tries < 8; ++tries) {
        const double r = rimOf(size);
        const double fitW = std::min(maxWidth, 2 * halfW - r - 2), fitH = 2 * halfH - r - 2;
        if ((ink.width <= fitW && ink.height <= fitH) || ink.width <= 0 || ink.height <= 0) {
            break;
        }
        size *= std::min(fitW / ink.width, fitH / ink.height) * 0.98;
        measure(size, ink);
    }
    // Puts the middle of the ink, not the layout's corner, on the origin: ink from 2 to 102 starts
    // at -52 and so spans -50 to 50.
    cairo_move_to(cr_, -ink.x - ink.width / 2.0, -ink.y - ink.height / 2.0);
    pango_cairo_layout_path(cr_, layout);
    const double r = rimOf(size);
    if (rim != nullptr) {
        cairo_set_source_rgba(cr_, rim->r, rim->g, rim->b, rim->a);
        cairo_set_line_width(cr_, r);
        // Stroked before the fill, so the letters cover the inner half of the rim and keep their
        // full weight.
        cairo_stroke_preserve(cr_);
    }
    cairo_set_source_rgba(cr_, fill.r, fill.g, fill.b, fill.a);
    cairo_fill(cr_);
    Box box{1e9, 1e9, -1e9, -1e9, words};
    // Half the rim lies outside the ink. All four corners are mapped because the flip and any turn
    // can make any of them the smallest or largest in device space.
    const double hx = ink.width / 2.0 + r / 2, hy = ink.height / 2.0 + r / 2;
    for (double cx : {-hx, hx}) {
        for (double cy : {-hy, hy}) {
            double dx = cx, dy = cy;
            cairo_user_to_device(cr_, &dx, &dy);
            box = {std::min(box.x0, dx), std::min(box.y0, dy), std::max(box.x1, dx),
                   std::max(box.y1, dy), words};
        }
    }
    textBoxes_.push_back(box);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_restore(cr_);
}

}  // namespace art
