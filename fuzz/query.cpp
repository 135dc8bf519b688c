// The web page's query string as it reaches the game: the page hands each
// name=value pair over as "--name value" (percent escapes and '+' decoded,
// as the browser does), and the game reads that as its command line.
#include "app/Options.hpp"
#include "fuzz/fuzz_main.hpp"

#include <cstdlib>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view query = asText(data, size);
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    std::vector<std::string> args;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        const auto eq = pair.find('=');
        args.push_back("--" + decoded(pair.substr(0, eq)));
        if (eq != std::string_view::npos) {
            args.push_back(decoded(pair.substr(eq + 1)));
        }
    }
    const auto parsed = parseOptions(args);
    if (const auto* error = std::get_if<OptionsError>(&parsed); error && error->message.empty()) {
        std::abort();
    }
    return 0;
}
