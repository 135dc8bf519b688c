/*
 * Turns one catalogue entry into a Cairo image surface. The entry's JSON look picks a style, which
 * paints a backdrop or none, and then the picture of another entry, the look's own shapes and the
 * label go on top in that order. One Painter and one Palette serve the whole image, except that a
 * badge's tool gets its own pair. A refusal travels back as false with a reason in the shared
 * problem string, exceptions raised while drawing are turned into the same thing, and the
 * half-drawn surface is then freed.
 */
#include "styles.hpp"

#include "atlas_regions.hpp"
#include "painter.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace art {
namespace {

using engine::catalog::Entry;
using engine::catalog::fillNumber;
using engine::catalog::perLanguage;
using engine::catalog::wordsIn;

// Scales the three colour channels and leaves alpha alone, so a see-through colour stays just as
// see-through. With f 0.72 a channel of 0.5 becomes 0.36.
Rgba darker(Rgba c, double f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

const Rgba kWhite{1, 1, 1, 1};

// Paints from back to front: the dark shade with its rim, the face, a white ring, then the gloss.
// Each pass lays its outline anew with body and paints it with fillAndStroke.
void button(Painter& p, const nlohmann::json& look, double w, double h) {
    const Rgba base = p.palette().colour(look.value("colour", std::string("#3d8bfd")));
    const Rgba rim = p.palette().colour("outline");
    const Rgba shade = darker(base, 0.72);
    cairo_t* cr = p.context();
    const bool round = look.value("shape", std::string()) == "circle";
    // Only lays the path. inset pulls the edge in on each side, and drop lowers the centre because
    // y points up; the rectangle also loses drop from its height. At h 100, body(3, 6) is centred
    // at y 44 and 88 high.
    auto body = [&](double inset, double drop) {
        if (round) {
            // Without a new sub-path Cairo would join any current point to the start of the arc
            // with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, w / 2, h / 2 - drop, std::min(w, h) / 2 - inset, 0, 6.2832);
        } else {
            p.roundedRect(w / 2, h / 2 - drop, w - 2 * inset, h - 2 * inset - drop,
                          std::min(w, h) * 0.3);
        }
    };
    body(3, 0);
    p.fillAndStroke(&shade, &rim, 5);
    body(3, 6);
    p.fillAndStroke(&base, nullptr, 0);
    const Rgba ring{1, 1, 1, 0.75};
    body(10, 6);
    p.fillAndStroke(nullptr, &ring, 3);
    const Rgba gloss{1, 1, 1, 0.28};
    // The gloss is a unit circle stretched into an ellipse: at 200 x 100 its centre is (100, 72)
    // and its half axes are 64 and 12. Cairo keeps a path through a restore, so the ellipse
    // survives while the painting after it uses the normal matrix again.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.72);
    cairo_scale(cr, w * 0.32, h * 0.12);
    cairo_arc(cr, 0, 0, 1, 0, 6.2832);
    cairo_restore(cr);
    p.fillAndStroke(&gloss, nullptr, 0);
}

void icon(Painter& p, double w, double h) {
    const Rgba paper = p.palette().colour("#e3f2fd");
    const Rgba blue = p.palette().colour("blue");
    p.roundedRect(w / 2, h / 2, w - 10, h - 10, 28);
    p.fillAndStroke(&paper, &blue, 6);
}

// Tools and tray icons carry no words: a child who cannot read yet must know
// each one by its shape. A label or a text shape on them stops the build.
bool wordless(const Entry& e, std::string& problem) {
    const auto& look = e.look;
    if (look.contains("label")) {
        problem = "a tool or icon carries no label: draw what it is instead";
        return false;
    }
    auto hasText = [](const nlohmann::json& list) {
        return list.is_array() && std::any_of(list.begin(), list.end(), [](const auto& s) {
                   return s.value("t", std::string()) == "text";
               });
    };
    bool text = hasText(look.value("shapes", nlohmann::json::array()));
    // Looks through the lists of every value, not just this entry's own, so text meant for one
    // variant stops the others too.
    if (const auto each = look.find("each"); each != look.end() && each->is_object()) {
        for (const auto& [value, list] : each->items()) {
            text = text || hasText(list);
        }
    }
    if (text) {
        problem = "a tool or icon has no words on it: draw a picture instead of the text";
        return false;
    }
    return true;
}

// Lays out the tool's shapes in a y-down device space, turned `turn` degrees
// clockwise about the tool's centre, on whatever matrix `cr` has.
void toolShapes(cairo_t* cr, const Entry& tool, double turn, const Palette& palette,
                double minLinePx) {
    const double w = tool.size.width, h = tool.size.height;
    // The turn must come before the Painter is made, as the Painter puts its y-up space on top of
    // the matrix it finds. While y still points down, a positive angle turns clockwise. The matrix
    // stays changed on return, so a caller that draws on must save and restore around this call.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, turn * 3.14159265358979323846 / 180);
    cairo_translate(cr, -w / 2, -h / 2);
    Painter p(cr, w, h, palette);
    p.setMinimumLinePixels(minLinePx);
    const auto& look = tool.look;
    p.shapes(look.value("shapes", nlohmann::json::array()), tool.value);
    if (const auto each = look.find("each"); each != look.end()) {
        p.shapes(each->value(std::to_string(tool.value), nlohmann::json::array()), tool.value);
    }
}

// The tool's own picture in the badge: what it draws (not its whole image,
// which is sized for its hit test and is mostly empty) fills the badge, long
// tools turned along the diagonal so they come out as big as they can.
void glyph(cairo_t* cr, const Entry& tool, double turn, double x0, double top, double side) {
    const Palette palette(tool.value);
    // A recording surface without extents has no edges, so a turned tool that sticks out of its
    // own size is still measured whole.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* probe = cairo_create(rec);
    toolShapes(probe, tool, turn, palette, 0);
    cairo_destroy(probe);
    double ix = 0, iy = 0, iw = 0, ih = 0;
    cairo_recording_surface_ink_extents(rec, &ix, &iy, &iw, &ih);
    cairo_surface_destroy(rec);
    // A tool that draws nothing leaves the badge empty and counts as no error; it also keeps the
    // division below from meeting zero.
    if (iw <= 0 || ih <= 0) {
        return;
    }
    // The longer side of the ink fills the badge and the shorter one is centred. Ink of 200 x 50
    // at (10, 30) with side 100 gives s 0.5 and a shift of (x0 - 5, top + 22.5), so the ink starts
    // at x0 and 37.5 below top.
    const double s = side / std::max(iw, ih);
    cairo_save(cr);
    // x0, top and the measured ink all count in pixels from the top left, so the y-up matrix of
    // the outer Painter is put aside here; the restore brings it back for the shapes and label
    // that follow.
    cairo_identity_matrix(cr);
    cairo_translate(cr, x0 + (side - iw * s) / 2 - ix * s, top + (side - ih * s) / 2 - iy * s);
    cairo_scale(cr, s, s);
    toolShapes(cr, tool, turn, palette, 2.2);
    cairo_restore(cr);
}

// Goes by the regions of the atlas file: one without a drawing fails the page, while a drawing
// whose name is not in the atlas is passed over.
bool atlasPage(Painter& p, const Entry& e, const Library& lib, std::string& problem) {
    const std::string atlasName = e.look.value("atlas", std::string());
    std::ifstream in(lib.project / "skeletons" / atlasName);
    if (!in) {
        problem = "atlas " + atlasName + " not found in the project's skeletons folder";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto& drawings = e.look.value("regions", nlohmann::json::object());
    cairo_t* cr = p.context();
    for (const auto& r : readAtlasRegions(text.str())) {
        const auto it = drawings.find(r.name);
        if (it == drawings.end()) {
            problem = "region " + r.name + " of " + atlasName + " has no drawing";
            return false;
        }
        // Atlas rows count from the top of the page; the shapes are y-up.
        cairo_save(cr);
        // Moves the origin to the region's bottom left corner. On a page 1024 high, a region at
        // row 100 with height 200 starts at y 1024 - 100 - 200 = 724. The clip keeps its shapes
        // off the neighbouring regions, and the restore lifts it before the next one.
        cairo_translate(cr, r.x, e.size.height - r.y - r.height);
        cairo_rectangle(cr, 0, 0, r.width, r.height);
        cairo_clip(cr);
        p.shapes(*it, 0);
        cairo_restore(cr);
    }
    return true;
}

// index 0 is x and 1 is y. The fallback is used when the key is missing or is not an array of
// exactly two.
double point(const nlohmann::json& look, const char* key, int index, double fallback) {
    const auto it = look.find(key);
    return it != look.end() && it->is_array() && it->size() == 2 ? (*it)[index].get<double>()
                                                                 : fallback;
}

// The patient colour set of the entry's value: a level with patients of its
// own lists their sets ("patients": [4, 5, 6]), so its first patient is not
// drawn in the colours of every other level's first patient. -1 when the
// list has no whole number for the value.
int colourSet(const Entry& e) {
    const auto it = e.look.find("patients");
    if (it == e.look.end()) {
        return e.value;
    }
    // Values count from 1 and the list from 0: with [4, 5, 6], value 2 gives set 5, while 0 and 4
    // give -1. The range test has to come first, since it guards the lookup after it.
    if (!it->is_array() || e.value < 1 || e.value > static_cast<int>(it->size()) ||
        !(*it)[static_cast<std::size_t>(e.value - 1)].is_number_integer()) {
        return -1;
    }
    return (*it)[static_cast<std::size_t>(e.value - 1)].get<int>();
}

}  // namespace

// Looks only at the list under "each" for this entry's value, as that is the one drawn for it.
bool hasWords(const Entry& e) {
    const auto& look = e.look;
    if (!look.is_object()) {
        return false;
    }
    if (const auto it = look.find("label"); it != look.end() && perLanguage(*it)) {
        return true;
    }
    auto anyText = [](const nlohmann::json& list) {
        return list.is_array() && std::any_of(list.begin(), list.end(), [](const auto& s) {
                   const auto it = s.find("text");
                   return it != s.end() && perLanguage(*it);
               });
    };
    if (anyText(look.value("shapes", nlohmann::json::array()))) {
        return true;
    }
    const auto each = look.find("each");
    return each != look.end() && each->is_object() &&
           anyText(each->value(std::to_string(e.value), nlohmann::json::array()));
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* drawImage(const Entry& e, const Library& lib, std::string& problem,
                           std::vector<Painter::Box>* boxes) {
    const int w = static_cast<int>(e.size.width), h = static_cast<int>(e.size.height);
    const int colours = colourSet(e);
    // Tested before anything is created, so this way out has nothing to free and leaves boxes
    // untouched.
    if (colours < 0) {
        problem = "\"patients\" names no colour set for " + std::to_string(e.value);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Painter keeps a reference to the palette, so the palette must outlive it.
    const Palette palette(colours);
    Painter p(cr, w, h, palette);
    p.setLanguage(lib.language);
    const auto& look = e.look;
    const std::string style = look.value("style", std::string("scene"));
    const std::string label =
        fillNumber(wordsIn(look.value("label", nlohmann::json()), lib.language, 0), e.value);
    const double lx = point(look, "labelAt", 0, w / 2.0), ly = point(look, "labelAt", 1, h / 2.0);
    bool ok = true;
    try {
        if (style == "button") {
            button(p, look, w, h);
        } else if (style == "icon") {
            icon(p, w, h);
        } else if (style == "panel") {
            const Rgba fill = palette.colour(look.value("colour", std::string("#ffffff")));
            const Rgba rim = palette.colour("outline");
            p.roundedRect(w / 2.0, h / 2.0, w - 12, h - 12, 40);
            p.fillAndStroke(&fill, &rim, 6);
        } else if (style == "title") {
            const Rgba fill = palette.colour(look.value("colour", std::string("#ff4d5e")));
            const Rgba rim = palette.colour("yellow");
            // The radius is half the band's height, which rounds the ends fully: at h 100 the band
            // is 60 high with radius 30.
            p.roundedRect(w / 2.0, h / 2.0, w - 24, h * 0.6, h * 0.3);
            p.fillAndStroke(&fill, &rim, 10);
        } else if (style == "atlas") {
            ok = atlasPage(p, e, lib, problem);
        } else if (style != "scene" && style != "tool" && style != "caption") {
            problem = "unknown style \"" + style + "\"";
            ok = false;
        }
        if ((style == "tool" || style == "icon") && ok) {
            ok = wordless(e, problem);
        }
        if (const auto g = look.find("glyphOf"); ok && g != look.end()) {
            const auto it = lib.images.find(g->get<std::string>());
            if (it == lib.images.end()) {
                problem = "glyphOf names " + g->get<std::string>() + ", which is not catalogued";
                ok = false;
            } else {
                // The badge's picture is a centred square: in a 200 x 200 image side is 148 and
                // its corner lies at (26, 26). It goes in before the entry's shapes, which can
                // therefore overlay it.
                const double side = std::min(w, h) * 0.74;
                glyph(cr, *it->second, look.value("glyphTurn", 0.0), (w - side) / 2, (h - side) / 2,
                      side);
            }
        }
        if (ok) {
            p.shapes(look.value("shapes", nlohmann::json::array()), e.value);
            if (const auto each = look.find("each"); each != look.end()) {
                p.shapes(each->value(std::to_string(e.value), nlohmann::json::array()), e.value);
            }
        }
        const Rgba dark = palette.colour("outline");
        // Only buttons, titles and captions draw their label; sizes follow the image height, and
        // the width limit leaves a margin at the sides.
        if (ok && !label.empty()) {
            if (style == "button" || style == "title") {
                p.text(lx, ly, label, h * (style == "title" ? 0.3 : 0.3), w * 0.8, kWhite, &dark);
            } else if (style == "caption") {
                const Rgba fill = palette.colour(look.value("colour", std::string("#1f5fbf")));
                p.text(lx, ly, label, h * 0.7, w * 0.95, fill, &kWhite);
            }
        }
    } catch (const std::exception& ex) {
        problem = std::string("cannot draw: ") + ex.what();
        ok = false;
    }
    // Filled on failure too, with the texts drawn up to that point.
    if (boxes != nullptr) {
        *boxes = p.textBoxes();
    }
    // Drops only the context's hold on the surface; the reference from its creation remains, to be
    // handed over or released below.
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace art
