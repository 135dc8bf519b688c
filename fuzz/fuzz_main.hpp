// Each fuzz target defines the libFuzzer entry point; the same file builds
// as a libFuzzer program (the fuzz preset) or as a plain program that
// replays the regression corpus (every other build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
