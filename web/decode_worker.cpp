// The page's picture decoder, run by decode-worker.js in a Web Worker: the
// game's own decoding (ImageLoader::decode) built as a small wasm of its
// own, so that pictures decoded off the page's main thread come out with
// the very pixels the game would make itself.
#include "image_loader.hpp"

#include <emscripten.h>

namespace {

engine::ImageLoader::Decoded last;
// fullWidth, fullHeight, kept x0 y0 x1 y1, width, height (without the pad).
int numbers[8];

}  // namespace

extern "C" {

// Decodes `size` bytes at `bytes`; 1 with the pixels (ls_decode_pixels) and
// their numbers (ls_decode_numbers) kept until the next call, 0 with the
// reason (ls_decode_why).
EMSCRIPTEN_KEEPALIVE int ls_decode(const std::uint8_t* bytes, int size, int cut, int trim,
                                   double scaleX, double scaleY, int x0, int y0, int x1, int y1,
                                   int fullWidth, int fullHeight) {
    engine::ImageLoader::Ask ask;
    ask.cut = cut != 0;
    ask.trim = trim != 0;
    ask.scaleX = static_cast<float>(scaleX);
    ask.scaleY = static_cast<float>(scaleY);
    ask.kept = {x0, y0, x1, y1};
    ask.fullWidth = fullWidth;
    ask.fullHeight = fullHeight;
    last = engine::ImageLoader::decode(ask, {bytes, static_cast<std::size_t>(size)});
    if (!last.image) {
        return 0;
    }
    const engine::PreparedImage& p = *last.image;
    const int values[8] = {p.fullWidth, p.fullHeight, p.kept.x0, p.kept.y0,
                           p.kept.x1,   p.kept.y1,    p.width,   p.height};
    std::copy(std::begin(values), std::end(values), numbers);
    return 1;
}

EMSCRIPTEN_KEEPALIVE const int* ls_decode_numbers() {
    return numbers;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* ls_decode_pixels() {
    return last.image ? last.image->rgba.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int ls_decode_pixel_bytes() {
    return last.image ? static_cast<int>(last.image->rgba.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* ls_decode_why() {
    return last.why.c_str();
}

}  // extern "C"

// The worker's script calls in; there is nothing to run at the start.
int main() {
    return 0;
}
