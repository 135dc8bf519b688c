/*
 * Prints each warning once per key to standard error, and keeps a count and the latest text for
 * callers to query.
 */
#include <engine/log.hpp>

#include <iostream>
#include <set>
#include <string>

namespace engine {
namespace {
std::set<std::string, std::less<>>& seenKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
bool quiet = false;
int count = 0;
std::string last;
}  // namespace

void warnOnce(std::string_view key, std::string_view message) {
    auto& keys = seenKeys();
    if (keys.find(key) != keys.end()) {
        return;
    }
    keys.emplace(key);
    // Counted and remembered even when quiet, which only suppresses the printing.
    ++count;
    last = message;
    if (!quiet) {
        std::cerr << "warning: " << message << '\n';
    }
}

void setWarningsQuiet(bool q) {
    quiet = q;
}
int warningCount() {
    return count;
}
std::string_view lastWarning() {
    return last;
}

}  // namespace engine
