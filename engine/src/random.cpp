// xoshiro256** seeded through splitmix64: small, fast and the same on every
// compiler and library, which replays need.
#include <engine/random.hpp>

#include <cmath>

namespace engine {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& s : state_) {
        s = splitmix64(x);
    }
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::uniformInt(int a, int b) {
    if (a >= b) {
        return a;
    }
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a)) + 1;
    // Draws below 2^64 mod span would make the low values a little likelier;
    // they are thrown away.
    const std::uint64_t reject = (0 - span) % span;
    std::uint64_t r = next();
    while (r < reject) {
        r = next();
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

double Random::uniform01() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

float Random::uniformReal(float a, float b) {
    if (!(a < b)) {
        return a;
    }
    const float r = a + static_cast<float>((static_cast<double>(b) - a) * uniform01());
    // Rounding to float can land on b itself, which the range leaves out.
    return r < b ? r : std::nextafter(b, a);
}

}  // namespace engine
