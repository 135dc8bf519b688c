// The call logs (audio, host bridge, stand-in host) would grow without end
// over hours of play. Unless a recorder asks for the whole log (a test, a
// dump, --log-host), a log keeps only its latest entries.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A bounded log holds between kLogTail and twice that many of its latest
// entries: trimming half at a time keeps an append cheap.
inline constexpr std::size_t kLogTail = 1024;

template <class T>
void appendToLog(std::vector<T>& log, T entry, bool whole) {
    if (!whole && log.size() >= 2 * kLogTail) {
        log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kLogTail - 1));
    }
    log.push_back(std::move(entry));
}

}  // namespace engine
