// The command line: arguments separated by NUL bytes, as a shell passes
// them. Every line is refused with a message or read.
#include "app/Options.hpp"

#include "fuzz/fuzz_main.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string_view text = asText(data, size);
    while (!text.empty()) {
        const auto nul = text.find('\0');
        args.emplace_back(text.substr(0, nul));
        text.remove_prefix(nul == std::string_view::npos ? text.size() : nul + 1);
    }
    const auto parsed = parseOptions(args);
    if (const auto* error = std::get_if<OptionsError>(&parsed); error && error->message.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
