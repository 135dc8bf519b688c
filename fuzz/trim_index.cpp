// An art folder's .trimmed/index.txt: every line it keeps names a region
// inside a picture no larger than the decoder takes.
#include "fuzz/fuzz_main.hpp"
#include "fuzz/temp_file.hpp"
#include "trimmed_pictures.hpp"

#include <engine/log.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setWarningsQuiet(true);
    for (const auto& t : engine::readTrimIndex(writeFuzzFile("index.txt", data, size))) {
        const auto& k = t.kept;
        if (t.name.empty() || k.x0 < 0 || k.y0 < 0 || k.x1 <= k.x0 || k.y1 <= k.y0 ||
            k.x1 > t.fullWidth || k.y1 > t.fullHeight || t.fullWidth > int(engine::kMaxPngSide) ||
            t.fullHeight > int(engine::kMaxPngSide)) {
            std::abort();
        }
    }
    return 0;
}
