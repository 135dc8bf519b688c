// libpng's reader, a row at a time. The size in the header is checked before
// libpng sees the file, so nothing is allocated for a size we would refuse;
// libpng's errors jump back (longjmp) into the one function that holds no
// object with a destructor.
#include <engine/file_read.hpp>
#include <engine/png.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace engine {
namespace {

// Turns PNG bytes into rows of 8-bit RGBA and hands them to a PngRows receiver: one begin with the
// size, then the rows from top to bottom. decodePngRows checks the header, sets up libpng and the
// row buffer, and leaves the decoding to readRows; decodePng takes the same path with a receiver
// that collects the rows into one picture. A Source on the stack of decodePngRows holds both the
// read position and the text of an error, so it must outlive the libpng structs that point to it.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where the header chunk says whether rows come in passes.
constexpr std::size_t kInterlaceByte = 28;

bool hasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    char message[160] = {};
};

// libpng expects exactly n bytes or no return at all. Since at never passes the size, the
// subtraction cannot wrap, whereas at + n might.
void readSource(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (n > source->bytes.size() - source->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
}

// libpng does not allow an error handler to return, so this one ends in the jump to the setjmp in
// readRows. The message is copied first, cut to fit, because decodePngRows reads it after the
// structs are gone.
void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Every encoding to 8-bit RGBA: palettes and grey to RGB, transparency
// chunks to alpha, 16 bits rounded to 8, an opaque alpha where there is none.
void askForRgba8(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // png_set_expand already makes an alpha channel out of a transparency chunk, so the filler is
    // added only when neither source of alpha exists. Either way a pixel ends up with four bytes.
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
}

// rows: one row for a plain file, the whole picture for an interlaced one.
// false: libpng found the file broken.
bool readRows(png_structp png, png_infop info, std::uint8_t* rows, PngRows& out) {
    // Must come before the libpng calls below that can fail, as their errors land here. The jump
    // skips destructors, which is why the caller owns the row buffer and this function only gets a
    // pointer.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    askForRgba8(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info),
                      height = png_get_image_height(png, info);
    // The buffer was sized for four bytes a pixel, so any other row length has to stop here,
    // before libpng writes a row.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) {
        png_error(png, "rows that do not decode to RGBA");
    }
    out.begin(static_cast<int>(width), static_cast<int>(height));
    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows, nullptr);
            out.row(rows);
        }
        return true;
    }
    // Each pass fills in only some of the pixels and builds on the earlier ones, so the whole
    // picture has to stay in memory and no row is final until the last pass is done.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows + std::size_t(y) * width * 4, nullptr);
        }
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        out.row(rows + std::size_t(y) * width * 4);
    }
    return true;
}

class WholePicture : public PngRows {
public:
    explicit WholePicture(PngPixels& out) : out_(out) {}
    void begin(int width, int height) override {
        out_.width = width;
        out_.height = height;
        out_.rgba.reserve(std::size_t(width) * height * 4);
    }
    // Relies on begin having set the width, which gives the length of the row. The bytes are
    // copied because readRows reuses its buffer for the next row.
    void row(const std::uint8_t* rgba) override {
        out_.rgba.insert(out_.rgba.end(), rgba, rgba + std::size_t(out_.width) * 4);
    }

private:
    PngPixels& out_;
};

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(
    std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < kPngHeaderBytes || !hasSignature(bytes) ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 8)) {
        return std::nullopt;
    }
    return std::pair{bigEndian(&bytes[16]), bigEndian(&bytes[20])};
}

namespace {
// The header's size when the bytes start as a PNG of a size within the caps.
std::optional<std::pair<std::uint32_t, std::uint32_t>> checkedHeader(
    std::span<const std::uint8_t> bytes, std::string& why) {
    if (!hasSignature(bytes)) {
        why = "not a PNG file";
        return std::nullopt;
    }
    const auto size = pngHeaderSize(bytes);
    if (!size || bytes.size() <= kInterlaceByte) {
        why = "PNG without its header chunk";
        return std::nullopt;
    }
    const auto [width, height] = *size;
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide ||
        std::size_t(width) * height * 4 > kMaxPngBytes) {
        why = "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, over the " + std::to_string(kMaxPngSide) + " x " +
              std::to_string(kMaxPngSide) + " limit";
        return std::nullopt;
    }
    return size;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> readPngFile(const std::filesystem::path& file,
                                                     std::string& why) {
    // The header first: a file that is no PNG, or says a size we refuse, is
    // not read any further.
    const BinaryFileRead head = readRegularBinaryFile(file, kMaxPngFileBytes, kInterlaceByte + 1);
    if (!head.bytes) {
        why = head.why;
        return std::nullopt;
    }
    if (!checkedHeader(*head.bytes, why)) {
        return std::nullopt;
    }
    BinaryFileRead whole = readRegularBinaryFile(file, kMaxPngFileBytes);
    if (!whole.bytes) {
        why = whole.why;
    }
    return std::move(whole.bytes);
}

bool decodePngRows(std::span<const std::uint8_t> bytes, PngRows& rows, std::string& why) {
    const auto size = checkedHeader(bytes, why);
    if (!size) {
        return false;
    }
    const auto [width, height] = *size;
    Source source{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "no memory to decode a PNG";
        return false;
    }
    png_set_read_fn(png, &source, readSource);
    const bool interlaced = bytes[kInterlaceByte] != 0;
    std::vector<std::uint8_t> buffer(std::size_t(width) * 4 * (interlaced ? height : 1));
    const bool read = readRows(png, info, buffer.data(), rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        why = std::string("broken PNG: ") + source.message;
    }
    return read;
}

std::optional<PngPixels> decodePng(std::span<const std::uint8_t> bytes, std::string& why) {
    PngPixels out;
    WholePicture whole(out);
    if (!decodePngRows(bytes, whole, why)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
