#include "image_prep.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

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

// The image with its edge pixels repeated kPad times all round.
std::vector<std::uint8_t> padded(const Image& image) {
    constexpr int kPad = PreparedImage::kPad;
    const int w = image.width + 2 * kPad, h = image.height + 2 * kPad;
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - kPad, 0, image.height - 1);
        const std::uint8_t* row = &image.rgba[std::size_t(sy) * image.width * 4];
        std::uint8_t* dst = &out[std::size_t(y) * w * 4];
        std::copy_n(row, 4, dst);
        std::copy_n(row, std::size_t(image.width) * 4, dst + 4 * kPad);
        std::copy_n(row + std::size_t(image.width - 1) * 4, 4, dst + 4 * (kPad + image.width));
    }
    return out;
}

// How much of each source pixel along one axis falls in each new pixel.
struct Span {
    int first = 0;
    std::vector<float> weights;
};
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = out[std::size_t(i)];
        s.first = static_cast<int>(std::floor(a));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int p = s.first; p <= last; ++p) {
            const double covered = std::min(b, double(p + 1)) - std::max(a, double(p));
            s.weights.push_back(static_cast<float>(covered / step));
        }
    }
    return out;
}

bool oneColour(const Image& image) {
    const std::size_t n = image.rgba.size();
    for (std::size_t i = 4; i < n; i += 4) {
        if (std::memcmp(&image.rgba[i], image.rgba.data(), 4) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

KeptPart keptPart(const Image& image) {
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
    return {std::max(0, k.x0 - 1), std::max(0, k.y0 - 1), std::min(image.width, k.x1 + 1),
            std::min(image.height, k.y1 + 1)};
}

Image scaledDown(Image image, int width, int height) {
    width = std::clamp(width, 1, image.width);
    height = std::clamp(height, 1, image.height);
    if (width == image.width && height == image.height) {
        return image;
    }
    const auto across = spans(image.width, width), down = spans(image.height, height);
    // Premultiplied sums along a source row, then down the rows each new row
    // covers; a row shared by two new rows is summed once. Only a few rows
    // are held at a time, however large the picture.
    const std::size_t rowFloats = std::size_t(width) * 4;
    std::vector<float> sum(rowFloats), row(rowFloats), last(rowFloats);
    int lastRow = -1;
    auto along = [&](int y, std::vector<float>& out) {
        const std::uint8_t* src = &image.rgba[std::size_t(y) * image.width * 4];
        for (int x = 0; x < width; ++x) {
            const Span& s = across[std::size_t(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const std::uint8_t* p = src + (std::size_t(s.first) + k) * 4;
                const float wa = s.weights[k] * p[3];
                r += wa * p[0];
                g += wa * p[1];
                b += wa * p[2];
                a += wa;
            }
            float* o = &out[std::size_t(x) * 4];
            o[0] = r;
            o[1] = g;
            o[2] = b;
            o[3] = a;
        }
    };
    Image out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        const Span& s = down[std::size_t(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t k = 0; k < s.weights.size(); ++k) {
            const int sy = s.first + static_cast<int>(k);
            if (sy != lastRow) {
                along(sy, row);
                std::swap(row, last);
                lastRow = sy;
            }
            for (std::size_t i = 0; i < rowFloats; ++i) {
                sum[i] += s.weights[k] * last[i];
            }
        }
        std::uint8_t* dst = &out.rgba[std::size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const float* p = &sum[std::size_t(x) * 4];
            std::uint8_t* o = dst + std::size_t(x) * 4;
            if (p[3] > 0) {
                o[0] = static_cast<std::uint8_t>(std::min(255.0f, p[0] / p[3] + 0.5f));
                o[1] = static_cast<std::uint8_t>(std::min(255.0f, p[1] / p[3] + 0.5f));
                o[2] = static_cast<std::uint8_t>(std::min(255.0f, p[2] / p[3] + 0.5f));
            }
            o[3] = static_cast<std::uint8_t>(std::min(255.0f, p[3] + 0.5f));
        }
    }
    return out;
}

PreparedImage prepareImage(Image image, bool trim, float scaleX, float scaleY) {
    const int fullWidth = image.width, fullHeight = image.height;
    const KeptPart kept = trim ? keptPart(image) : KeptPart{0, 0, image.width, image.height};
    if (kept.width() != image.width || kept.height() != image.height) {
        image = cropped(image, kept);
    }
    return prepareKept(std::move(image), kept, fullWidth, fullHeight, scaleX, scaleY);
}

PreparedImage prepareKept(Image part, KeptPart kept, int fullWidth, int fullHeight, float scaleX,
                          float scaleY) {
    PreparedImage out;
    out.fullWidth = fullWidth;
    out.fullHeight = fullHeight;
    out.kept = kept;
    auto size = [](int n, float scale) {
        return std::max(1, static_cast<int>(std::ceil(double(n) * std::clamp(scale, 0.0f, 1.0f))));
    };
    // A picture of one colour all over looks the same at any size.
    const bool plain = oneColour(part);
    const int w = plain ? 1 : size(part.width, scaleX), h = plain ? 1 : size(part.height, scaleY);
    part = scaledDown(std::move(part), w, h);
    out.width = part.width;
    out.height = part.height;
    out.rgba = padded(part);
    return out;
}

}  // namespace engine
