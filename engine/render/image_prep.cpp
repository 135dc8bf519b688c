/*
 * Finds the part of a picture worth keeping, averages it down to the size asked for and lays it in
 * a buffer with its edges repeated. prepareImage cuts the part out and hands it to prepareKept,
 * which feeds it to PreparedRows: begin() sizes the buffer and makes the Scaler, row() passes each
 * source row on, and finish() fills the pad. The calls must come in that order, with rows from the
 * top down, since the Scaler only counts them. scaledDown drives the same Scaler into a picture
 * without a pad.
 */
#include "image_prep.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// The part must lie wholly inside the picture, since its bounds are used as they are.
Image cropped(const Image& image, const KeptPart& k) {
    Image out{k.width(), k.height(), {}};
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(&image.rgba[(std::size_t(y + k.y0) * image.width + k.x0) * 4],
                    std::size_t(out.width) * 4, &out.rgba[std::size_t(y) * out.width * 4]);
    }
    return out;
}

namespace {

// How much of each source pixel along one axis falls in each new pixel.
struct Span {
    int first = 0;
    std::vector<float> weights;
};
// Taking 3 pixels to 2 gives a step of 1.5: the first new pixel covers 0 to 1.5, with weights 2/3
// and 1/3 from pixel 0; the second covers 1.5 to 3, with weights 1/3 and 2/3 from pixel 1. Each
// list adds up to about 1, so the weighted sum is an average.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = out[std::size_t(i)];
        s.first = static_cast<int>(std::floor(a));
        // A pixel only touched at its edge is left out (b = 3 ends at pixel 2), and the min keeps
        // rounding in b from reaching past the last pixel.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int p = s.first; p <= last; ++p) {
            const double covered = std::min(b, double(p + 1)) - std::max(a, double(p));
            s.weights.push_back(static_cast<float>(covered / step));
        }
    }
    return out;
}

// Repeats the edge pixels of the w x h picture inside a buffer with kPad
// pixels of room on every side into that room.
void padEdges(std::vector<std::uint8_t>& rgba, int w, int h) {
    constexpr int kPad = PreparedImage::kPad;
    const std::size_t stride = std::size_t(w + 2 * kPad) * 4;
    // The sides go first: the top and bottom rows are then copied with their side pads, which
    // fills the corners too. One pixel is copied each way, which is the whole room only while kPad
    // is 1.
    for (int y = kPad; y < h + kPad; ++y) {
        std::uint8_t* row = &rgba[std::size_t(y) * stride];
        std::copy_n(row + 4 * kPad, 4, row);
        std::copy_n(row + 4 * (kPad + w - 1), 4, row + 4 * (kPad + w));
    }
    std::copy_n(&rgba[kPad * stride], stride, rgba.begin());
    std::copy_n(&rgba[std::size_t(h + kPad - 1) * stride], stride,
                &rgba[std::size_t(h + kPad) * stride]);
}

}  // namespace

// Scales rows down as they come, each written to its place once finished:
// premultiplied sums along a source row, then down the rows each new row
// covers; a row shared by two new rows is summed once, into both.
class PreparedRows::Scaler {
public:
    Scaler(int fromWidth, int fromHeight, int width, int height, std::uint8_t* dst,
           std::size_t stride)
        : across_(spans(fromWidth, width)),
          down_(spans(fromHeight, height)),
          width_(width),
          copy_(fromWidth == width && fromHeight == height),
          dst_(dst),
          stride_(stride),
          row_(std::size_t(width) * 4),
          sum_(row_.size()),
          next_(row_.size()) {}

    void push(const std::uint8_t* src) {
        const int sy = sourceRow_++;
        // At the same size the bytes pass unchanged, so a clear pixel keeps its colour, which
        // emit() would turn black.
        if (copy_) {
            std::copy_n(src, std::size_t(width_) * 4, dst_ + std::size_t(sy) * stride_);
            return;
        }
        along(src);
        const int height = static_cast<int>(down_.size());
        // Scaling never goes up, so a source row touches two new rows at most: y_, gathered in
        // sum_, and the one after it, in next_. With 3 rows to 2, source row 1 lends a third to
        // each.
        for (int i = 0; i < 2 && y_ + i < height; ++i) {
            const Span& s = down_[std::size_t(y_ + i)];
            const int k = sy - s.first;
            if (k >= 0 && k < static_cast<int>(s.weights.size())) {
                std::vector<float>& sum = i == 0 ? sum_ : next_;
                for (std::size_t j = 0; j < sum.size(); ++j) {
                    sum[j] += s.weights[std::size_t(k)] * row_[j];
                }
            }
        }
        // This must follow the summing, as a new row is written only with its last source row
        // added.
        while (y_ < height && sy >= lastSourceRow(y_)) {
            emit();
        }
    }

private:
    int lastSourceRow(int y) const {
        const Span& s = down_[std::size_t(y)];
        return s.first + static_cast<int>(s.weights.size()) - 1;
    }
    void along(const std::uint8_t* src) {
        for (int x = 0; x < width_; ++x) {
            const Span& s = across_[std::size_t(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const std::uint8_t* p = src + (std::size_t(s.first) + k) * 4;
                // Colour is weighted by alpha as well as by area. An opaque red pixel and a clear
                // green one, half each, give an alpha sum of 127.5 and a red sum of 127.5 x 255;
                // emit() divides the two and gets full red at alpha 128.
                const float wa = s.weights[k] * p[3];
                r += wa * p[0];
                g += wa * p[1];
                b += wa * p[2];
                a += wa;
            }
            float* o = &row_[std::size_t(x) * 4];
            o[0] = r;
            o[1] = g;
            o[2] = b;
            o[3] = a;
        }
    }
    void emit() {
        std::uint8_t* dst = dst_ + std::size_t(y_) * stride_;
        for (int x = 0; x < width_; ++x) {
            const float* p = &sum_[std::size_t(x) * 4];
            std::uint8_t* o = dst + std::size_t(x) * 4;
            if (p[3] > 0) {
                // Adding a half rounds to the nearest value, and the min keeps the result within a
                // byte.
                o[0] = static_cast<std::uint8_t>(std::min(255.0f, p[0] / p[3] + 0.5f));
                o[1] = static_cast<std::uint8_t>(std::min(255.0f, p[1] / p[3] + 0.5f));
                o[2] = static_cast<std::uint8_t>(std::min(255.0f, p[2] / p[3] + 0.5f));
            } else {
                o[0] = o[1] = o[2] = 0;
            }
            o[3] = static_cast<std::uint8_t>(std::min(255.0f, p[3] + 0.5f));
        }
        // The next row may already hold its share of a source row, so its sum becomes the current
        // one; the spent sum is cleared because push() adds to what is there.
        std::swap(sum_, next_);
        std::fill(next_.begin(), next_.end(), 0.0f);
        ++y_;
    }

    std::vector<Span> across_, down_;
    int width_;
    bool copy_;
    std::uint8_t* dst_;
    std::size_t stride_;
    // The constructor sizes sum_ and next_ from row_, so row_ must stay declared before them.
    std::vector<float> row_, sum_, next_;
    int sourceRow_ = 0, y_ = 0;
};

KeptPart keptPart(const Image& image) {
    // The bounds start inside out, so the first row with a pixel that is not clear sets them all;
    // if there is none, x0 stays past x1 and the check after the loop sees it.
    KeptPart k{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &image.rgba[std::size_t(y) * image.width * 4];
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] != 0) {
                first = x;
                break;
            }
        }
        if (first < 0) {
            continue;
        }
        // The pixel at first is not clear, so this scan stops there at the latest and last is set.
        for (int x = image.width - 1; x >= first; --x) {
            if (row[x * 4 + 3] != 0) {
                last = x;
                break;
            }
        }
        k.x0 = std::min(k.x0, first);
        k.x1 = std::max(k.x1, last + 1);
        k.y0 = std::min(k.y0, y);
        k.y1 = std::max(k.y1, y + 1);
    }
    if (k.x0 >= k.x1) {
        return {0, 0, 1, 1};  // all clear: one clear pixel is the picture
    }
    // A lone pixel at 4,5 of a 10 x 10 picture gives 4,5 to 5,6, grown here to 3,4 to 6,7.
    return {std::max(0, k.x0 - 1), std::max(0, k.y0 - 1), std::min(image.width, k.x1 + 1),
            std::min(image.height, k.y1 + 1)};
}

Image scaledDown(Image image, int width, int height) {
    width = std::clamp(width, 1, image.width);
    height = std::clamp(height, 1, image.height);
    if (width == image.width && height == image.height) {
        return image;
    }
    Image out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    PreparedRows::Scaler scaler(image.width, image.height, width, height, out.rgba.data(),
                                std::size_t(width) * 4);
    for (int y = 0; y < image.height; ++y) {
        scaler.push(&image.rgba[std::size_t(y) * image.width * 4]);
    }
    return out;
}

PreparedImage prepareImage(Image image, bool trim, float scaleX, float scaleY) {
    // The full size is read now because the crop below replaces the picture.
    const int fullWidth = image.width, fullHeight = image.height;
    const KeptPart kept = trim ? keptPart(image) : KeptPart{0, 0, image.width, image.height};
    // Comparing sizes is enough: a part as large as the picture can only start at 0,0.
    if (kept.width() != image.width || kept.height() != image.height) {
        image = cropped(image, kept);
    }
    return prepareKept(std::move(image), kept, fullWidth, fullHeight, scaleX, scaleY);
}

// The rows are measured by the region itself and kept is only recorded, so the two must agree in
// size.
PreparedImage prepareKept(Image region, KeptPart kept, int fullWidth, int fullHeight, float scaleX,
                          float scaleY) {
    PreparedRows rows(kept, fullWidth, fullHeight, scaleX, scaleY);
    rows.begin(region.width, region.height);
    for (int y = 0; y < region.height; ++y) {
        rows.row(&region.rgba[std::size_t(y) * region.width * 4]);
    }
    return rows.finish();
}

PreparedRows::PreparedRows(KeptPart kept, int fullWidth, int fullHeight, float scaleX, float scaleY)
    : scaleX_(scaleX), scaleY_(scaleY) {
    out_.fullWidth = fullWidth;
    out_.fullHeight = fullHeight;
    out_.kept = kept;
}

// Defined here because the unique_ptr needs the whole Scaler class to delete it.
PreparedRows::~PreparedRows() = default;

void PreparedRows::begin(int width, int height) {
    auto size = [](int n, float scale) {
        // Rounded up, so 101 pixels at 0.5 become 51, and a scale of 0 still leaves one pixel.
        return std::max(1, static_cast<int>(std::ceil(double(n) * std::clamp(scale, 0.0f, 1.0f))));
    };
    sourceWidth_ = width;
    sourceHeight_ = height;
    out_.width = std::min(width, size(width, scaleX_));
    out_.height = std::min(height, size(height, scaleY_));
    out_.rgba.assign(std::size_t(out_.paddedWidth()) * out_.paddedHeight() * 4, 0);
    constexpr int kPad = PreparedImage::kPad;
    const std::size_t stride = std::size_t(out_.paddedWidth()) * 4;
    // The scaler writes straight into out_.rgba, one pad row down and one pad pixel in, so that
    // buffer must not be resized until the last row is in.
    scaler_ = std::make_unique<Scaler>(width, height, out_.width, out_.height,
                                       &out_.rgba[kPad * stride + 4 * kPad], stride);
}

void PreparedRows::row(const std::uint8_t* rgba) {
    if (rowsIn_++ == 0) {
        std::copy_n(rgba, 4, first_);
    }
    // Once one pixel differs, plain_ stays false and later rows skip the comparison. Alpha and the
    // colour under clear pixels count too.
    for (int x = 0; plain_ && x < sourceWidth_; ++x) {
        plain_ = std::memcmp(rgba + std::size_t(x) * 4, first_, 4) == 0;
    }
    scaler_->push(rgba);
}

PreparedImage PreparedRows::finish() {
    // A picture of one colour all over looks the same at any size; a single
    // pixel is kept as it is.
    const bool onePixel = sourceWidth_ == 1 && sourceHeight_ == 1;
    // plain_ starts out true, so without the count a picture that got no rows would pass for a
    // plain one.
    if (plain_ && rowsIn_ > 0 && !onePixel) {
        std::uint8_t pixel[4] = {first_[0], first_[1], first_[2], first_[3]};
        if (pixel[3] == 0) {
            pixel[0] = pixel[1] = pixel[2] = 0;  // as averaging clear pixels gives
        }
        // Only the stored size shrinks; kept and the full size stay, so the pixel still stands for
        // the whole region. The loop fills all 3 x 3 padded pixels, so padEdges is not needed.
        out_.width = out_.height = 1;
        out_.rgba.resize(std::size_t(out_.paddedWidth()) * out_.paddedHeight() * 4);
        for (std::size_t i = 0; i < out_.rgba.size(); i += 4) {
            std::copy_n(pixel, 4, &out_.rgba[i]);
        }
        out_.rgba.shrink_to_fit();
        return std::move(out_);
    }
    padEdges(out_.rgba, out_.width, out_.height);
    return std::move(out_);
}

}  // namespace engine
