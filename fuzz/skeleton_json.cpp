// Skeleton JSON files of the skeletal animations.
#include "fuzz/fuzz_main.hpp"
#include "skeleton_data.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)engine::parseSkeletonJson(asText(data, size), error);
    return 0;
}
