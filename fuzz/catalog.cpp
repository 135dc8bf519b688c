// Asset catalogs (assets/catalog/*.json) as an art folder or an editor may
// leave them: refused or read, never an exception or a runaway list.
#include "asset_catalog.hpp"
#include "fuzz/fuzz_main.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(asText(data, size), nullptr, false);
    std::vector<std::string> problems;
    const auto entries = engine::catalog::parse(doc, problems);
    for (const auto& e : entries) {
        if (e.name.empty()) {
            std::abort();  // every entry the game keeps has a name to find it by
        }
    }
    return 0;
}
