// Particle Designer keys to a checked particle config.
#include "particle_config.hpp"
#include "plist_reader.hpp"

#include <cmath>

namespace engine {
namespace {

// Reads numbers from the dict and remembers the first one that is unusable,
// so the whole file is refused with a reason instead of half-applied.
class Reader {
public:
    explicit Reader(const PlistValue& dict) : dict_(dict) {}

    bool has(const char* key) const {
        const PlistValue* v = dict_.get(key);
        return v != nullptr && v->asNumber().has_value();
    }
    // A missing key or a value that is no number quietly gives the fallback. A double too large
    // for a float, such as 1e300, turns infinite and refuses the file; the fallback is returned
    // then only so that reading can go on.
    float num(const char* key, float fallback) {
        const PlistValue* v = dict_.get(key);
        const auto n = v ? v->asNumber() : std::nullopt;
        if (!n) {
            return fallback;
        }
        const auto f = static_cast<float>(*n);
        if (!std::isfinite(f)) {
            refuse(std::string(key) + " is not a finite number");
            return fallback;
        }
        return f;
    }
    // Each channel has its own key, such as startColorRed, and falls back on its own.
    Color4F colour(const std::string& prefix, Color4F fallback) {
        return {num((prefix + "Red").c_str(), fallback.r),
                num((prefix + "Green").c_str(), fallback.g),
                num((prefix + "Blue").c_str(), fallback.b),
                num((prefix + "Alpha").c_str(), fallback.a)};
    }
    std::string text(const char* key) const {
        const PlistValue* v = dict_.get(key);
        return v && (v->type == PlistValue::Type::String || v->type == PlistValue::Type::Data)
                   ? v->text
                   : std::string();
    }
    // Only the first reason is kept; reading continues, and parseParticleConfig looks at the
    // result once at the end.
    void refuse(std::string why) {
        if (problem_.empty()) {
            problem_ = std::move(why);
        }
    }
    const std::string& problem() const { return problem_; }

private:
    // A reference, so the parsed plist must outlive the reader.
    const PlistValue& dict_;
    std::string problem_;
};

// The exact comparison turns away fractions such as 770.5 and negative numbers, which lets the
// caller cast to unsigned without changing the value.
bool knownBlend(float f) {
    static constexpr unsigned kFactors[] = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775, 776};
    for (unsigned k : kFactors) {
        if (f == static_cast<float>(k)) {
            return true;
        }
    }
    return false;
}

void readSizes(Reader& r, ParticleConfig& c) {
    c.startSize = r.num("startParticleSize", c.startSize);
    c.startSizeVar = r.num("startParticleSizeVariance", 0);
    c.endSize = r.num("finishParticleSize", -1);
    c.endSizeVar = r.num("finishParticleSizeVariance", 0);
    // The limit applies to the largest size a variance can produce: 4000 with a variance of 200
    // reaches 4200 and is refused, although 4000 alone would pass.
    const std::pair<const char*, float> sizes[] = {
        {"startParticleSize(Variance)", std::abs(c.startSize) + std::abs(c.startSizeVar)},
        {"finishParticleSize(Variance)", std::abs(c.endSize) + std::abs(c.endSizeVar)}};
    for (const auto& [keys, size] : sizes) {
        if (size > kMaxParticleSize) {
            r.refuse(std::string(keys) + " reach " + std::to_string(size) + ", over " +
                     std::to_string(static_cast<int>(kMaxParticleSize)));
        }
    }
}

// maxParticles and life must be read before the rate, which is derived from them when its key is
// absent: 100 particles living 2 s give 50 per second, enough to keep the system full.
void readEmission(Reader& r, ParticleConfig& c) {
    const float maxParticles = r.num("maxParticles", 0);
    if (maxParticles < 0 || maxParticles > kMaxParticles) {
        r.refuse("maxParticles " + std::to_string(maxParticles) + " is outside 0.." +
                 std::to_string(kMaxParticles));
    } else {
        // Fractions are cut off, so 12.7 becomes 12; without the key the count is 0 and nothing is
        // emitted.
        c.maxParticles = static_cast<int>(maxParticles);
    }
    c.duration = r.num("duration", -1);
    if (c.duration < 0 && c.duration != -1) {
        r.refuse("duration " + std::to_string(c.duration) + " is negative (only -1, forever)");
    }
    c.life = r.num("particleLifespan", 1);
    c.lifeVar = r.num("particleLifespanVariance", 0);
    if (c.life < 0 || c.life + std::abs(c.lifeVar) > 3600) {
        r.refuse("particleLifespan " + std::to_string(c.life) + " is out of range");
    }
    if (r.has("emissionRate")) {
        c.emissionRate = r.num("emissionRate", 0);
    } else {
        c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life
                                    : static_cast<float>(c.maxParticles);
    }
    // A tiny life can make the derived rate infinite, which is why it is tested here although num
    // has already checked the keys.
    if (c.emissionRate < 0 || !std::isfinite(c.emissionRate)) {
        r.refuse("emissionRate " + std::to_string(c.emissionRate) + " is negative");
    }
}

// Keys of both modes are read whatever the emitter type, so a non-finite radius refuses the file
// even in Gravity mode. Any type other than 1 counts as Gravity.
void readMotion(Reader& r, ParticleConfig& c) {
    const float type = r.num("emitterType", 0);
    c.mode = type == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
    c.angle = r.num("angle", 0);
    c.angleVar = r.num("angleVariance", 0);
    c.positionVar = {r.num("sourcePositionVariancex", 0), r.num("sourcePositionVariancey", 0)};
    c.gravity = {r.num("gravityx", 0), r.num("gravityy", 0)};
    c.speed = r.num("speed", 0);
    c.speedVar = r.num("speedVariance", 0);
    c.radialAccel = r.num("radialAcceleration", 0);
    c.radialAccelVar = r.num("radialAccelVariance", 0);
    c.tangentialAccel = r.num("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.num("tangentialAccelVariance", 0);
    c.maxRadius = r.num("maxRadius", 0);
    c.maxRadiusVar = r.num("maxRadiusVariance", 0);
    c.minRadius = r.num("minRadius", 0);
    c.minRadiusVar = r.num("minRadiusVariance", 0);
    c.rotatePerSecond = r.num("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.num("rotatePerSecondVariance", 0);
    c.startSpin = r.num("rotationStart", 0);
    c.startSpinVar = r.num("rotationStartVariance", 0);
    c.endSpin = r.num("rotationEnd", 0);
    c.endSpinVar = r.num("rotationEndVariance", 0);
    // Without the key the option stays empty and the system keeps its own position type. Values
    // other than 1 and 2 mean Free.
    if (r.has("positionType")) {
        const float p = r.num("positionType", 0);
        c.positionType = p == 1   ? PositionType::Relative
                         : p == 2 ? PositionType::Grouped
                                  : PositionType::Free;
    }
}

}  // namespace

ParticleConfig defaultParticleConfig() {
    // The member initialisers of ParticleConfig are the burst, so changing one there changes this
    // result.
    ParticleConfig c;
    c.isDefault = true;
    return c;
}

std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string& error,
                                                  std::string& warning) {
    const auto root = parsePlist(xml, error);
    if (!root) {
        return std::nullopt;
    }
    if (root->type != PlistValue::Type::Dict) {
        error = "the plist holds no dict";
        return std::nullopt;
    }
    Reader r(*root);
    // The readers replace burst values with their own fallbacks: a missing speed is 0, not 160,
    // though a missing startParticleSize keeps 24.
    ParticleConfig c;
    readEmission(r, c);
    readMotion(r, c);
    readSizes(r, c);
    c.startColor = r.colour("startColor", {1, 1, 1, 1});
    c.startColorVar = r.colour("startColorVariance", {0, 0, 0, 0});
    c.endColor = r.colour("finishColor", {1, 1, 1, 0});
    c.endColorVar = r.colour("finishColorVariance", {0, 0, 0, 0});
    const float src = r.num("blendFuncSource", 770), dst = r.num("blendFuncDestination", 771);
    if (!knownBlend(src) || !knownBlend(dst)) {
        warning = "unknown blend function; drawing with normal alpha blending";
    } else {
        c.blend = {static_cast<unsigned>(src), static_cast<unsigned>(dst)};
    }
    c.textureFile = r.text("textureFileName");
    // A failed decode leaves image empty and goes into warning, so the rest of the file stays
    // usable.
    if (const std::string data = r.text("textureImageData"); !data.empty()) {
        std::string why;
        c.image = decodeParticleImage(data, why);
        if (!c.image) {
            warning = why;
        }
    }
    // Checked after every key has been read, so one bad number anywhere discards the whole config.
    if (!r.problem().empty()) {
        error = r.problem();
        return std::nullopt;
    }
    return c;
}

}  // namespace engine
