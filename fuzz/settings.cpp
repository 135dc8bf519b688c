// The settings file as a crash, a full disk or a user's editor may leave it.
#include "fuzz/fuzz_main.hpp"

#include <engine/settings.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)engine::Settings::parseText(asText(data, size)).values;
    return 0;
}
