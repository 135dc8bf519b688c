// Input scripts, as a bug report or a scenario test gives them.
#include "automation/Script.hpp"

#include "fuzz/fuzz_main.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)automation::parseScript(std::string(asText(data, size)));
    return 0;
}
