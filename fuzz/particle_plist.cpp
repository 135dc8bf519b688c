// Particle Designer plists, as an art folder or the game's own files give them.
#include "fuzz/fuzz_main.hpp"
#include "particle_config.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error, warning;
    (void)engine::parseParticleConfig(asText(data, size), error, warning);
    return 0;
}
