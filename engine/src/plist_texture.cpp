// The image a particle file may carry inside itself, and the disc used when
// it carries none that we can read.
#include "particle_config.hpp"

#include <engine/png.hpp>

#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace engine {
namespace {

// A particle image far past any real one is a broken or hostile file.
constexpr std::size_t kMaxInflated = 16u << 20;

// Accepts the standard and the URL-safe alphabet alike, so '-' equals '+' and '_' equals '/'. 'T'
// gives 19, 'u' 46 and '0' 52. Whitespace and '=' give -1 like other foreign characters, so
// decodeBase64 has to handle them before it asks.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return -1;
}

// The inflated size is not known beforehand, so output is gathered a chunk at a time. Only a
// stream that reaches its end marker succeeds; a damaged, short or oversized one gives nullopt,
// not partial bytes.
std::optional<std::vector<std::uint8_t>> inflateAll(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    // 15 + 32: zlib or gzip, told apart by the header.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // Z_OK with no input left and room still in the chunk means the stream was cut off. A full
        // chunk may have more output behind it, so that case goes round again. The size test
        // follows the append, so out can pass the limit by one chunk at most.
        if (out.size() > kMaxInflated || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            rc = Z_DATA_ERROR;  // too big, or the stream stops short
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

bool startsWith(const std::vector<std::uint8_t>& b, std::initializer_list<std::uint8_t> sig) {
    return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            break;
        }
        const int d = base64Digit(c);
        if (d < 0) {
            return std::nullopt;
        }
        // Bits already written out stay in acc and fall off its top. For "TW", 19 and 22 make 1238
        // with 12 bits; shifting by the 4 left over gives 77, 'M', and those 4 wait for the next
        // digit. Bits still waiting at the end are dropped.
        acc = (acc << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

std::optional<ParticleImage> decodeParticleImage(std::string_view base64, std::string& error) {
    auto bytes = decodeBase64(base64);
    if (!bytes || bytes->empty()) {
        error = "textureImageData is not base64";
        return std::nullopt;
    }
    // Compression is optional and recognised by its first bytes: the gzip mark, or a zlib header,
    // whose two bytes read as one number divide by 31 (0x78 0x9C is 30876, or 31 * 996). The
    // signature tests below then see the inflated bytes.
    if (startsWith(*bytes, {0x1F, 0x8B}) || (bytes->size() >= 2 && (*bytes)[0] == 0x78 &&
                                             ((*bytes)[0] * 256 + (*bytes)[1]) % 31 == 0)) {
        bytes = inflateAll(*bytes);
        if (!bytes) {
            error = "textureImageData does not inflate";
            return std::nullopt;
        }
    }
    if (startsWith(*bytes, {0x49, 0x49, 0x2A, 0x00}) ||
        startsWith(*bytes, {0x4D, 0x4D, 0x00, 0x2A})) {
        error = "textureImageData is a TIFF, which is not read here";
        return std::nullopt;
    }
    if (!startsWith(*bytes, {0x89, 0x50, 0x4E, 0x47})) {
        error = "textureImageData is neither PNG nor TIFF";
        return std::nullopt;
    }
    std::string why;
    auto png = decodePng(*bytes, why);
    if (!png) {
        error = "textureImageData: " + why;
        return std::nullopt;
    }
    return ParticleImage{png->width, png->height, std::move(png->rgba)};
}

// Built on the first call and kept for the rest of the program, so the reference stays valid.
const ParticleImage& plainDisc() {
    static const ParticleImage disc = [] {
        constexpr int kSide = 32;
        ParticleImage img;
        img.width = img.height = kSide;
        img.rgba.resize(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
                // Opaque out to two thirds of the radius, then fading to nothing at the rim: the
                // pixel at x 0, y 16 lies about 0.969 out and gets alpha 23, while the corners
                // clamp to 0.
                const float edge =
                    std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 3, 0.0f, 1.0f);
                auto* p = &img.rgba[static_cast<std::size_t>(y * kSide + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(edge * 255);
            }
        }
        return img;
    }();
    return disc;
}

}  // namespace engine
