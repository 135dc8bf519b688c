// The image a particle file carries inside itself: base64, maybe gzip or
// zlib, then a PNG.
#include "fuzz/fuzz_main.hpp"
#include "particle_config.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)engine::decodeParticleImage(asText(data, size), error);
    return 0;
}
