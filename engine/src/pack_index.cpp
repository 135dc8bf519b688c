/*
 * Reads a JSON index that maps files to the packs holding them, plus an optional first pack and a
 * list of packs to load alongside. A broken document or a missing "files" object gives nullopt,
 * while single values of the wrong type are skipped and counted.
 */
#include <engine/pack_index.hpp>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<PackIndex> parsePackIndex(std::string_view text, std::string& why) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const auto index = nlohmann::json::parse(text, nullptr, false);
    if (index.is_discarded() || !index.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    const auto files = index.find("files");
    if (files == index.end() || !files->is_object()) {
        why = "no \"files\" object";
        return std::nullopt;
    }
    PackIndex out;
    std::size_t skipped = 0;
    for (const auto& [path, pack] : files->items()) {
        if (!pack.is_string()) {
            ++skipped;
            continue;
        }
        // The game asks by plain name; the path says which folder it is in.
        const auto slash = path.find('/');
        // Only the first folder is cut: "ui/icons/a.png" becomes "icons/a.png". Paths that end up
        // with the same name overwrite one another, the last one visited winning.
        out.packOfFile[slash == std::string::npos ? path : path.substr(slash + 1)] =
            pack.get<std::string>();
    }
    if (const auto first = index.find("first"); first != index.end()) {
        if (first->is_string()) {
            out.first = first->get<std::string>();
        } else {
            ++skipped;
        }
    }
    if (const auto alongside = index.find("alongside"); alongside != index.end()) {
        if (alongside->is_array()) {
            for (const auto& pack : *alongside) {
                if (pack.is_string()) {
                    out.alongside.push_back(pack.get<std::string>());
                } else {
                    ++skipped;
                }
            }
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        // Here why accompanies a usable result, so success is judged by the optional, not by an
        // empty why.
        why = std::to_string(skipped) + " value(s) that are not pack names left out";
    }
    return out;
}

}  // namespace engine
