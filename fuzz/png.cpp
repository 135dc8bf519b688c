// Image files from an art folder: whatever they hold, the PNG reader refuses
// or decodes them within its caps.
#include "fuzz/fuzz_main.hpp"

#include <engine/png.hpp>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto png = engine::decodePng({data, size}, why);
    if (png && png->rgba.size() != std::size_t(png->width) * png->height * 4) {
        std::abort();  // the pixels must be exactly the size the header says
    }
    return 0;
}
