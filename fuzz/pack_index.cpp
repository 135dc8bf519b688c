// The web page's data index (packs.json), as a half-fetched or edited file
// may leave it: refused or read, never an exception.
#include "fuzz/fuzz_main.hpp"

#include <engine/pack_index.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto index = engine::parsePackIndex(asText(data, size), why);
    if (!index && why.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
