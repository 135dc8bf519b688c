// The settings file as the game opens it at start and writes it at exit:
// whatever it holds, the keys that read survive a flush and a second read
// unchanged.
#include "fuzz/fuzz_main.hpp"
#include "fuzz/temp_file.hpp"

#include <engine/log.hpp>
#include <engine/settings.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setWarningsQuiet(true);
    const auto file = writeFuzzFile("settings.txt", data, size);
    engine::Settings first(file);
    const auto read = engine::Settings::parseText(asText(data, size)).values;
    if (!first.flush()) {
        std::abort();  // our own folder, always writable
    }
    engine::Settings again(file);
    for (const auto& [key, value] : read) {
        if (!again.has(key) || again.getInteger(key) != value) {
            std::abort();  // a key that read was lost or changed on the way round
        }
    }
    return 0;
}
