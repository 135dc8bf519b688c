/*
 * Scales pictures to one height and sets them in rows, each with its file name beneath, in a
 * single PNG. All of them are loaded first, because the cell width comes from the widest; only
 * then is the sheet created, drawn and written. A failure returns false with the reason in
 * `problem`, after freeing the loaded surfaces.
 */
#include "strip.hpp"

#include <algorithm>
#include <cairo.h>
#include <filesystem>

namespace art {
namespace {
constexpr int kGap = 12, kCaption = 26;
}

bool writeStrip(const std::vector<std::string>& pictures, const std::string& out, int height,
                int perRow, std::string& problem) {
    std::vector<cairo_surface_t*> images;
    auto release = [&] {
        for (auto* s : images) {
            cairo_surface_destroy(s);
        }
    };
    int widest = 0;
    for (const auto& file : pictures) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
        // Cairo reports a failed load through an error surface, not null, and that surface is
        // destroyed like any other.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            release();
            problem = file + ": not a readable PNG";
            return false;
        }
        const double scale = double(height) / cairo_image_surface_get_height(s);
        // Width after scaling, rounded: 540 x 960 at height 480 gives 270.
        widest = std::max(widest, int(cairo_image_surface_get_width(s) * scale + 0.5));
        images.push_back(s);
    }
    if (images.empty()) {
        problem = "no pictures";
        return false;
    }
    // No more columns than pictures, so a short strip has no empty cells at its right.
    perRow = std::max(1, std::min<int>(perRow, static_cast<int>(images.size())));
    // Rounds up, so 7 pictures at 6 per row take 2 rows.
    const int rows = (static_cast<int>(images.size()) + perRow - 1) / perRow;
    const int cellW = widest + kGap, cellH = height + kCaption + kGap;
    // Each cell holds one gap; the extra one closes the far edge.
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, perRow * cellW + kGap, rows * cellH + kGap);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.22);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
        const double x = kGap + col * cellW, y = kGap + row * cellH;
        const double scale = double(height) / cairo_image_surface_get_height(images[i]);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, images[i], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // Both lists share an index because a picture that fails to load ends the call.
        const std::string caption = std::filesystem::path(pictures[i]).stem().string();
        cairo_set_source_rgb(cr, 0.92, 0.93, 0.97);
        cairo_move_to(cr, x, y + height + 18);
        cairo_show_text(cr, caption.c_str());
    }
    cairo_destroy(cr);
    // The result is kept so that the surfaces are freed whether or not the write worked.
    const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    release();
    if (!ok) {
        problem = out + ": cannot be written";
    }
    return ok;
}

}  // namespace art
