// Particle systems: emission and simulation in the engine tick, drawing as
// one batch of quads. Each file is parsed once; every system made from it
// shares the config.
#include "particle_config.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/log.hpp>
#include <engine/particle_system.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The step fields are changes per second. spawn turns angle and degreesPerSecond into radians,
// while spin and spinStep stay in degrees until draw converts them.
struct Particle {
    Vec2 pos;     // from the emission origin, in the emitter's space
    Vec2 origin;  // the emitter in world space when emitted (free particles)
    Vec2 velocity;
    float radial = 0, tangential = 0;
    Color4F colour, colourStep;
    float size = 0, sizeStep = 0;
    float spin = 0, spinStep = 0;
    float timeToLive = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, radiusStep = 0;
};

// Parsed once per file for the whole run; leaked on purpose so that systems
// torn down late at exit still find their config.
std::map<std::string, std::shared_ptr<const ParticleConfig>>& configCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const ParticleConfig>>;
    return *cache;
}

// The key is the resolved path, so two names that lead to the same file share one config. A
// default that stands in for a broken file is cached too, so the file is not parsed again.
std::shared_ptr<const ParticleConfig> loadConfig(const std::string& file) {
    const auto path = Assets::instance().find(file);
    const std::string key = path ? path->string() : "missing:" + file;
    auto& cache = configCache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    std::string error, warning;
    std::optional<ParticleConfig> parsed;
    if (!path) {
        warnOnce("particle-missing:" + file,
                 "particle file \"" + file + "\" not found; showing a small default burst");
    } else if (const auto text = Assets::instance().readText(file); !text) {
        warnOnce("particle-unreadable:" + key,
                 "particle file " + key + " cannot be read; showing a small default burst");
    } else if (parsed = parseParticleConfig(*text, error, warning); !parsed) {
        warnOnce("particle-broken:" + key, "particle file " + key + " is unusable: " + error +
                                               "; showing a small default burst");
    }
    if (parsed && !warning.empty()) {
        warnOnce("particle-texture:" + key, "particle file " + key + ": " + warning +
                                                "; drawing its particles from the texture file " +
                                                "or a plain disc");
    }
    auto config = std::make_shared<const ParticleConfig>(parsed ? std::move(*parsed)
                                                                : defaultParticleConfig());
    cache.emplace(key, config);
    return config;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F vary(Color4F base, Color4F var, Random& rnd) {
    return {clamp01(base.r + var.r * rnd.uniformReal(-1, 1)),
            clamp01(base.g + var.g * rnd.uniformReal(-1, 1)),
            clamp01(base.b + var.b * rnd.uniformReal(-1, 1)),
            clamp01(base.a + var.a * rnd.uniformReal(-1, 1))};
}

// Variances are drawn once here, and advance then follows fixed rates. Adding or reordering a draw
// shifts the later values taken from the same generator.
Particle spawn(const ParticleConfig& c, Vec2 origin, Random& rnd) {
    auto var = [&rnd](float base, float v) { return base + v * rnd.uniformReal(-1, 1); };
    Particle p;
    p.timeToLive = std::max(0.0f, var(c.life, c.lifeVar));
    p.pos = {c.positionVar.x * rnd.uniformReal(-1, 1), c.positionVar.y * rnd.uniformReal(-1, 1)};
    p.origin = origin;
    // Steps are per second over the particle's life; a zero life never steps.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.colour = vary(c.startColor, c.startColorVar, rnd);
    const Color4F end = vary(c.endColor, c.endColorVar, rnd);
    // A ramp from alpha 1 to 0 over a life of 0.5 s gives a step of (0 - 1) * 2 = -2 per second.
    p.colourStep = {(end.r - p.colour.r) * perSecond, (end.g - p.colour.g) * perSecond,
                    (end.b - p.colour.b) * perSecond, (end.a - p.colour.a) * perSecond};
    p.size = std::max(0.0f, var(c.startSize, c.startSizeVar));
    // -1 must copy the size already drawn: with a fresh draw from the start values the particle
    // would grow or shrink instead of keeping a step of 0.
    const float endSize = c.endSize == -1 ? p.size : std::max(0.0f, var(c.endSize, c.endSizeVar));
    p.sizeStep = (endSize - p.size) * perSecond;
    p.spin = var(c.startSpin, c.startSpinVar);
    p.spinStep = (var(c.endSpin, c.endSpinVar) - p.spin) * perSecond;
    const float angle = var(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = var(c.speed, c.speedVar);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radial = var(c.radialAccel, c.radialAccelVar);
        p.tangential = var(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.angle = angle;
        p.radius = var(c.maxRadius, c.maxRadiusVar);
        p.radiusStep = (var(c.minRadius, c.minRadiusVar) - p.radius) * perSecond;
        p.degreesPerSecond = var(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // The circle position replaces the positionVar offset set above; in this mode the particle
        // starts maxRadius away and nears minRadius as its life ends.
        p.pos = Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    return p;
}

// update calls this only while life is left after subtracting dt, so the steps add up to less than
// the lifetime and the ramps stop short of their end values.
void advance(Particle& p, const ParticleConfig& c, float dt) {
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float len = p.pos.length();
        // A particle exactly on the origin has no outward direction; the zero vector avoids
        // dividing by zero and leaves only gravity acting.
        const Vec2 r = len > 0 ? p.pos * (1.0f / len) : Vec2{};
        const Vec2 t{-r.y, r.x};
        p.velocity += (c.gravity + r * p.radial + t * p.tangential) * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.radiusStep * dt;
        p.pos = Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    p.colour.r += p.colourStep.r * dt;
    p.colour.g += p.colourStep.g * dt;
    p.colour.b += p.colourStep.b * dt;
    p.colour.a += p.colourStep.a * dt;
    p.size = std::max(0.0f, p.size + p.sizeStep * dt);
    p.spin += p.spinStep * dt;
}

// The scale is applied after clamping and must itself stay within 0..1, or the result would not
// fit in a byte. Full alpha at a fade of 0.5 is 127.5, rounded to 128.
std::uint8_t channel(float v, float scale = 1) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * scale * 255));
}

}  // namespace

// active says whether new particles are still emitted, not whether live ones remain. toEmit
// carries the leftover fraction of a particle from one tick to the next.
struct ParticleSystem::State {
    std::vector<Particle> particles;
    float duration = 0;
    float elapsed = 0;
    double toEmit = 0;
    bool active = true;
};

ParticleSystem::ParticleSystem() : state_(std::make_unique<State>()) {}
ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string plistFile) {
    auto ps = std::unique_ptr<ParticleSystem>(new ParticleSystem);
    ps->config_ = loadConfig(plistFile);
    ps->file_ = std::move(plistFile);
    ps->state_->duration = ps->config_->duration;
    if (ps->config_->positionType) {
        ps->positionType_ = *ps->config_->positionType;
    }
    ps->state_->particles.reserve(static_cast<std::size_t>(ps->config_->maxParticles));
    return ps;
}

// Other negative or non-finite values become 0. A longer duration can restart a finished system:
// with elapsed at 0.2, a change from 0.1 to 1 makes it emit again.
void ParticleSystem::setDuration(float seconds) {
    auto& s = *state_;
    s.duration = std::isfinite(seconds) && (seconds >= 0 || seconds == -1) ? seconds : 0.0f;
    s.active = s.duration == -1 || s.elapsed <= s.duration;
}

float ParticleSystem::duration() const {
    return state_->duration;
}
bool ParticleSystem::isActive() const {
    return state_->active;
}
int ParticleSystem::particleCount() const {
    return static_cast<int>(state_->particles.size());
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    auto& s = *state_;
    const ParticleConfig& c = *config_;
    if (s.active) {
        // Whole particles due this tick, never more than there is room for,
        // so an absurd rate cannot stall the frame.
        s.toEmit = std::min(s.toEmit + static_cast<double>(c.emissionRate) * dt,
                            static_cast<double>(c.maxParticles) + 1);
        // At 100 per second and a dt of 0.025 each tick adds 2.5: the first emits 2 and keeps 0.5,
        // the second reaches 3 and emits them all.
        const int due = static_cast<int>(std::floor(s.toEmit));
        s.toEmit -= due;
        // Particles due without room are dropped rather than postponed, as toEmit has already been
        // reduced. The default burst with a dt of 0.25 wants 75, is capped to 31 and spawns 30.
        const int room = c.maxParticles - static_cast<int>(s.particles.size());
        const Vec2 origin =
            positionType_ == PositionType::Free ? nodeToWorldTransform().apply(Vec2{}) : Vec2{};
        auto& rnd = Director::instance().random();
        for (int i = 0; i < std::min(due, room); ++i) {
            s.particles.push_back(spawn(c, origin, rnd));
        }
        // Time is counted after emitting, so even a duration of 0 emits for one tick.
        s.elapsed += dt;
        if (s.duration != -1 && s.elapsed > s.duration) {
            s.active = false;
        }
    }
    // Particles spawned just above are aged in this same tick, so one whose life is no longer than
    // dt is removed before it can be drawn.
    for (auto& p : s.particles) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, c, dt);
        }
    }
    std::erase_if(s.particles, [](const Particle& p) { return p.timeToLive <= 0; });
    // The removal comes last, since it may end this object's life and nothing should touch the
    // members after it.
    if (!s.active && s.particles.empty() && autoRemove_ && parent() != nullptr) {
        removeFromParent();
    }
}

// Picks the named texture file first, then the embedded image, then the plain disc. A texture made
// here is stored in the shared config, so systems from the same file reuse it until a renderer
// with another serial draws.
TextureId ParticleSystem::texture(Renderer& renderer) const {
    const ParticleConfig& c = *config_;
    const auto& assets = Assets::instance();
    if (!c.textureFile.empty()) {
        if (assets.find(c.textureFile) || assets.isCatalogued(c.textureFile)) {
            return renderer.imageTexture(c.textureFile);
        }
        if (!c.image) {
            warnOnce("particle-image-missing:" + file_ + ":" + c.textureFile,
                     "particle image \"" + c.textureFile + "\" (named by " + file_ +
                         ") not found; drawing plain discs");
        }
    }
    if (c.textureOwner != renderer.serial() || c.texture == 0) {
        const ParticleImage& img = c.image ? *c.image : plainDisc();
        c.texture = renderer.createTexture(img.width, img.height, img.rgba);
        c.textureOwner = renderer.serial();
    }
    return c.texture;
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world) {
    const auto& particles = state_->particles;
    if (particles.empty()) {
        return;
    }
    const float fade = static_cast<float>(opacity()) / 255.0f;
    // A free particle's origin is already in world space, so only the a..d part of the transform
    // applies to its offset; adding the translation too would count the emitter's position twice.
    const bool free = positionType_ == PositionType::Free;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(particles.size() * 4);
    indices.reserve(particles.size() * 6);
    static constexpr float kCorners[4][4] = {
        {-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
    for (const Particle& p : particles) {
        // Free particles keep the world origin they were born at; the rest
        // move with the emitter.
        const Vec2 centre = free ? p.origin + Vec2{world.a * p.pos.x + world.c * p.pos.y,
                                                   world.b * p.pos.x + world.d * p.pos.y}
                                 : world.apply(p.pos);
        const float half = p.size / 2;
        // Spin turns clockwise on screen, as node rotation does.
        const float cs = std::cos(-p.spin * kDegToRad), sn = std::sin(-p.spin * kDegToRad);
        // Sixteen bits suffice because parsing limits maxParticles to 10000, which makes 40000
        // vertices; above 16384 particles the index would wrap.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (const auto& k : kCorners) {
            const Vec2 local{(k[0] * cs - k[1] * sn) * half, (k[0] * sn + k[1] * cs) * half};
            const Vec2 w = centre + Vec2{world.a * local.x + world.c * local.y,
                                         world.b * local.x + world.d * local.y};
            vertices.push_back({w.x, w.y, k[2], k[3], channel(p.colour.r), channel(p.colour.g),
                                channel(p.colour.b), channel(p.colour.a, fade)});
        }
        // Two triangles share the diagonal from corner 0 to 2; the second particle gets 4, 5, 6,
        // 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(base + k));
        }
    }
    renderer.drawTriangles(texture(renderer), vertices, indices, config_->blend);
}

}  // namespace engine
