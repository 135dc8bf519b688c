/*
 * Lays thumbnails out in a fixed grid under a title and saves the grid as one PNG. The constructor
 * sizes the surface from the expected image count and paints the background and title, each add()
 * fills the next cell from left to right and top to bottom, and write() saves what has been drawn
 * so far. One Cairo context is shared by all of them, so add() sets the font size and colour again
 * before each text.
 */
#include "contact_sheet.hpp"

#include <algorithm>
#include <string>

namespace art {
namespace {
constexpr int kColumns = 8;
constexpr int kCellW = 200, kCellH = 224, kThumb = 176, kHeader = 48;
}  // namespace

ContactSheet::ContactSheet(int imageCount) {
    // Rounds up to whole rows: 9 images give (9 + 7) / 8 = 2. Zero images still get one empty row.
    const int rows = std::max(1, (imageCount + kColumns - 1) / kColumns);
    sheet_ =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellW, kHeader + rows * kCellH);
    cr_ = cairo_create(sheet_);
    cairo_set_source_rgb(cr_, 0.96, 0.96, 0.98);
    cairo_paint(cr_);
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr_, 22);
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.3);
    cairo_move_to(cr_, 12, 32);
    const std::string title =
        "Little Surgeon placeholder art: " + std::to_string(imageCount) + " images";
    cairo_show_text(cr_, title.c_str());
}

ContactSheet::~ContactSheet() {
    cairo_destroy(cr_);
    cairo_surface_destroy(sheet_);
}

void ContactSheet::add(cairo_surface_t* image, const std::string& name) {
    const int col = next_ % kColumns, row = next_ / kColumns;
    ++next_;
    const double x0 = col * kCellW + (kCellW - kThumb) / 2.0;
    const double y0 = kHeader + row * kCellH + 6;
    // A checkerboard behind the thumbnail shows which parts are see-through.
    for (int i = 0; i < kThumb / 16; ++i) {
        for (int j = 0; j < kThumb / 16; ++j) {
            const double v = (i + j) % 2 == 0 ? 0.86 : 0.76;
            cairo_set_source_rgb(cr_, v, v, v);
            cairo_rectangle(cr_, x0 + i * 16, y0 + j * 16, 16, 16);
            cairo_fill(cr_);
        }
    }
    const double w = cairo_image_surface_get_width(image);
    const double h = cairo_image_surface_get_height(image);
    // The smaller ratio fits both sides: 352 x 88 gets 0.5 and becomes 176 x 44, centred 66 down.
    // Small images are enlarged the same way.
    const double s = std::min(kThumb / w, kThumb / h);
    cairo_save(cr_);
    cairo_translate(cr_, x0 + (kThumb - w * s) / 2, y0 + (kThumb - h * s) / 2);
    cairo_scale(cr_, s, s);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_paint(cr_);
    // Also drops the context's hold on the image as its source, and the scale with it, so the
    // labels below are drawn at sheet size.
    cairo_restore(cr_);

    const std::string size =
        std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h));
    const std::string shortName = name.rfind("ZEL_110620_", 0) == 0 ? name.substr(11) : name;
    cairo_text_extents_t ext;
    double fontSize = 12;
    cairo_set_font_size(cr_, fontSize);
    cairo_text_extents(cr_, shortName.c_str(), &ext);
    if (ext.width > kCellW - 8) {
        fontSize *= (kCellW - 8) / ext.width;
        cairo_set_font_size(cr_, fontSize);
        // Measured again because the centring below needs the width of the shrunken text.
        cairo_text_extents(cr_, shortName.c_str(), &ext);
    }
    cairo_set_source_rgb(cr_, 0.1, 0.1, 0.2);
    cairo_move_to(cr_, col * kCellW + (kCellW - ext.width) / 2, y0 + kThumb + 18);
    cairo_show_text(cr_, shortName.c_str());
    cairo_set_font_size(cr_, 11);
    cairo_text_extents(cr_, size.c_str(), &ext);
    cairo_set_source_rgb(cr_, 0.4, 0.4, 0.5);
    cairo_move_to(cr_, col * kCellW + (kCellW - ext.width) / 2, y0 + kThumb + 34);
    cairo_show_text(cr_, size.c_str());
}

bool ContactSheet::write(const std::string& file) const {
    cairo_surface_flush(sheet_);
    return cairo_surface_write_to_png(sheet_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace art
