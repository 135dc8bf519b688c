// What happens to a decoded picture before it goes to the GPU, on whichever
// thread decoded it: its clear borders are cut off, it is scaled down to the
// size it is drawn at on this screen (never up; a picture of one colour to a
// single pixel), and its edge pixels are repeated round it so that filtering
// never reaches a neighbour on its page.
#pragma once

#include "image.hpp"

#include <engine/png.hpp>

#include <memory>

namespace engine {

// The region of a picture that is not fully clear, grown by one clear pixel
// where there is room, so that sampling past it reads clear; in the
// picture's own pixels, x1 and y1 past the end.
struct KeptPart {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};
KeptPart keptPart(const Image& image);
// That part as a picture of its own.
Image cropped(const Image& image, const KeptPart& part);

// Pixels ready for a texture: what was kept of the picture, scaled by at
// most 1 on each axis, with kPad edge pixels repeated on every side.
struct PreparedImage {
    static constexpr int kPad = 1;
    int fullWidth = 0, fullHeight = 0;  // the picture as the file has it
    KeptPart kept;                      // in the file's pixels
    int width = 0, height = 0;          // the kept area as stored, without the pad
    std::vector<std::uint8_t> rgba;     // (width + 2 kPad) x (height + 2 kPad)
    int paddedWidth() const { return width + 2 * kPad; }
    int paddedHeight() const { return height + 2 * kPad; }
};

// trim: cut the clear borders off (false keeps the whole picture). Scales
// above 1 are taken as 1.
PreparedImage prepareImage(Image image, bool trim, float scaleX, float scaleY);
// The same from a region already cut out of a fullWidth x fullHeight picture.
PreparedImage prepareKept(Image region, KeptPart kept, int fullWidth, int fullHeight, float scaleX,
                          float scaleY);

// Prepares pixels as prepareKept does from the kept region's rows as they
// are decoded, so that only the prepared pixels and a few rows are held,
// never the region at its file's size.
class PreparedRows : public PngRows {
public:
    PreparedRows(KeptPart kept, int fullWidth, int fullHeight, float scaleX, float scaleY);
    ~PreparedRows() override;
    void begin(int width, int height) override;
    void row(const std::uint8_t* rgba) override;
    // Once every row is in.
    PreparedImage finish();

    class Scaler;  // scales rows down as they come

private:
    PreparedImage out_;
    float scaleX_, scaleY_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int rowsIn_ = 0;
    bool plain_ = true;  // every pixel so far is the first one's colour
    std::uint8_t first_[4] = {};
    std::unique_ptr<Scaler> scaler_;
};

// The picture scaled to width x height by averaging the pixels each new
// pixel covers, weighted by their alpha so clear pixels lend no colour.
Image scaledDown(Image image, int width, int height);

}  // namespace engine
