// The one shared random engine. The same seed gives the same sequence on
// every platform (no standard-library distributions, whose output differs
// between library implementations).
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Uniform integer in [a, b], both ends included; a > b gives a.
    int uniformInt(int a, int b);
    // Uniform real in [0, 1).
    double uniform01();
    // Uniform real in [a, b).
    float uniformReal(float a, float b);
    std::uint64_t next();

private:
    std::uint64_t seed_ = 1;
    std::uint64_t state_[4] = {};
};

}  // namespace engine
