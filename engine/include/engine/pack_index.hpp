// The web page's data index (packs.json): which pack holds which file, the
// pack that comes first and those that come with every other pack.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PackIndex {
    std::map<std::string, std::string> packOfFile;  // by the file's plain name
    std::string first;
    std::vector<std::string> alongside;
};

// nullopt with the reason in why when the text is not such an index. Entries
// whose value is not a pack name are left out and said in why too.
std::optional<PackIndex> parsePackIndex(std::string_view text, std::string& why);

}  // namespace engine
