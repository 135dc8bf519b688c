// What a Particle Designer file says, checked and ready to simulate. A file
// that cannot be used becomes the small default burst.
#pragma once

#include <engine/geometry.hpp>
#include <engine/particle_system.hpp>
#include <engine/renderer.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ParticleImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

struct ParticleConfig {
    enum class Mode { Gravity, Radius };
    Mode mode = Mode::Gravity;
    int maxParticles = 30;
    float duration = 0.1f;  // -1 emits forever
    float emissionRate = 300;
    float life = 0.5f, lifeVar = 0;
    float angle = 90, angleVar = 180;
    Vec2 positionVar;
    float startSize = 24, startSizeVar = 8;
    float endSize = 4, endSizeVar = 0;  // endSize -1: same as start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 0.9f, 0.4f, 1}, startColorVar{0, 0.1f, 0.3f, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{};
    BlendFunc blend{770, 1};
    std::optional<PositionType> positionType;

    // Gravity mode.
    Vec2 gravity;
    float speed = 160, speedVar = 60;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode (degrees per second for the turn).
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    std::string textureFile;
    std::optional<ParticleImage> image;  // decoded textureImageData
    bool isDefault = false;

    // Per-renderer texture made from image (or the plain disc), made on first
    // draw and kept for the life of the process like the config itself.
    mutable std::uint64_t textureOwner = 0;  // the renderer's serial
    mutable TextureId texture = 0;
};

inline constexpr int kMaxParticles = 10000;
inline constexpr float kMaxParticleSize = 4096;

// The default burst: about 0.1 s, 30 particles, half-second lives.
ParticleConfig defaultParticleConfig();

// Reads a Particle Designer plist. nullopt with the reason when the text is
// not a plist dict or a value is out of range (negative counts, more than
// kMaxParticles, sizes over kMaxParticleSize, NaN or infinite numbers).
// Embedded image data that cannot be decoded only adds a note in warning:
// the particles then use the texture file or a plain disc.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string& error,
                                                  std::string& warning);

// textureImageData: base64, then gzip or zlib (or neither), then a PNG. A
// TIFF or anything else gives nullopt and the reason.
std::optional<ParticleImage> decodeParticleImage(std::string_view base64, std::string& error);
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// A soft white disc, for particles without a usable image.
const ParticleImage& plainDisc();

}  // namespace engine
