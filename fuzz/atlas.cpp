// Texture atlases of the skeletal animations.
#include "fuzz/fuzz_main.hpp"
#include "skeleton_data.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)engine::parseAtlas(asText(data, size), error);
    return 0;
}
