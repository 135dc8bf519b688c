/*
 * Turns catalog JSON that is already parsed into plain entries and languages, and adds a line to
 * the caller's list for what it refuses. parse goes section by section and hands each element to
 * parseItem, which checks it, works out the values of a numbered name and appends one entry per
 * value. fillNumber puts the same value into the name, the file and the spoken words, so the three
 * stay in step. Nothing is kept between calls, and catalogFiles only lists paths: opening and
 * parsing them is up to the caller.
 */
#include "asset_catalog.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine::catalog {
namespace {

struct Section {
    const char* key;
    Kind kind;
};
// parse follows this table, not the document: images come out before sounds wherever they stand in
// the JSON. A caller that keeps the first entry of a name depends on this order.
constexpr Section kSections[] = {{"images", Kind::Image},
                                 {"sounds", Kind::Sound},
                                 {"particles", Kind::Particle},
                                 {"fonts", Kind::Font},
                                 {"skeletons", Kind::Skeleton}};

// Position of the first %i or %d, or npos. Other printf forms do not count: "a%02d.png" is a plain
// name. The bound is i + 1 < size() because size() - 1 would wrap round for an empty string.
std::size_t formatAt(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '%' && (s[i + 1] == 'i' || s[i + 1] == 'd')) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Expects an integer. Large unsigned values are compared unsigned, since reading them as int64
// could turn them negative: 18446744073709551615 would become -1 and pass.
bool fitsInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    }
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// A text field that may be missing; anything else than a string counts as
// missing rather than throwing.
std::string textOf(const nlohmann::json& item, const char* key) {
    const auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The values a formatted name takes: "for"/"values" list them, "range" gives
// both ends. An empty result with a message means the entry is broken.
std::vector<int> valuesOf(const nlohmann::json& item, std::string& problem) {
    std::vector<int> values;
    // "range" wins over the lists when an entry has both.
    if (item.contains("range")) {
        const auto& r = item["range"];
        // The order matters: type and length are checked before r[0] and r[1] are touched, and
        // fitsInt before get<int>(). The difference is taken as long long because two ints can lie
        // further apart than an int holds. It may be at most 1000, so [0, 1000] gives 1001 values
        // and [0, 1001] is refused.
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() ||
            !r[1].is_number_integer() || !fitsInt(r[0]) || !fitsInt(r[1]) ||
            r[0].get<int>() > r[1].get<int>() ||
            static_cast<long long>(r[1].get<int>()) - r[0].get<int>() > 1000) {
            problem = "\"range\" must be [first, last] with first <= last";
            return {};
        }
        for (int v = r[0].get<int>(); v <= r[1].get<int>(); ++v) {
            values.push_back(v);
        }
        return values;
    }
    // The first key present decides. A broken "for" ends the entry even if a good "values" stands
    // beside it. Order and repeats are kept, as the position in this list later picks the spoken
    // line.
    for (const char* key : {"for", "values"}) {
        if (!item.contains(key)) {
            continue;
        }
        const auto& list = item[key];
        if (!list.is_array() || list.empty()) {
            problem = std::string("\"") + key + "\" must be a list of numbers";
            return {};
        }
        for (const auto& v : list) {
            if (!v.is_number_integer() || !fitsInt(v)) {
                problem = std::string("\"") + key + "\" must be a list of numbers";
                return {};
            }
            values.push_back(v.get<int>());
        }
        return values;
    }
    problem = "the name has a %i or %d but no \"range\" or \"for\" list";
    return {};
}

// Writes size only on success; otherwise problem says why and size is untouched.
bool readSize(const nlohmann::json& item, Size& size, std::string& problem) {
    const auto it = item.find("size");
    if (it == item.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number()) {
        problem = "an image needs \"size\": [width, height]";
        return false;
    }
    // Checked as read, before it is narrowed to the float a size holds.
    const double w = (*it)[0].get<double>();
    const double h = (*it)[1].get<double>();
    if (!(w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide)) {
        problem = "an image's size must be between 1 and 8192 pixels a side";
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The English words for one value: index picks the line from a list, value fills its %i. With
// "range": [3, 5], the second entry has index 1 and value 4, so "Level %i" becomes "Level 4".
std::string sayFor(const nlohmann::json& item, std::size_t index, int value) {
    const auto it = item.find("say");
    if (it == item.end()) {
        return {};
    }
    return fillNumber(wordsIn(*it, "en", index), value);
}

std::string defaultFile(Kind kind, const std::string& name) {
    switch (kind) {
        case Kind::Particle:
            return "particles/" + name;
        case Kind::Skeleton:
            return "skeletons/" + name;
        case Kind::Font:
            return name;
        default:
            return {};
    }
}

// Adds all entries of an item or none: everything that can be refused is checked before the loop
// appends the first one.
void parseItem(const nlohmann::json& item, Kind kind, std::vector<Entry>& out,
               std::vector<std::string>& problems) {
    // Short-circuiting keeps get<std::string>() away from a missing or non-string name, where it
    // would throw.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
        problems.push_back("an entry without a \"name\"");
        return;
    }
    const std::string format = item["name"].get<std::string>();
    std::string problem;
    Size size;
    if (kind == Kind::Image && !readSize(item, size, problem)) {
        problems.push_back(format + ": " + problem);
        return;
    }
    // A plain name goes through the loop below once, with value 0. For a formatted name, an empty
    // list means valuesOf has filled in problem.
    std::vector<int> values{0};
    const bool formatted = formatAt(format) != std::string_view::npos;
    if (formatted) {
        values = valuesOf(item, problem);
        if (values.empty()) {
            problems.push_back(format + ": " + problem);
            return;
        }
    }
    const std::string fileFormat = textOf(item, "file");
    for (std::size_t i = 0; i < values.size(); ++i) {
        Entry e;
        e.kind = kind;
        e.value = values[i];
        e.name = formatted ? fillNumber(format, values[i]) : format;
        e.size = size;
        e.file = fileFormat.empty() ? defaultFile(kind, e.name) : fillNumber(fileFormat, values[i]);
        e.soundKind = textOf(item, "kind");
        e.say = sayFor(item, i, values[i]);
        // item is const, so [] must not be asked for a key that is missing.
        if (item.contains("look")) {
            e.look = item["look"];
        }
        out.push_back(std::move(e));
    }
}

}  // namespace

// Replaces every %i and %d with the same number and copies any other % as it is: "a%i-b%d%" with 7
// gives "a7-b7%". The number goes straight to out, so it is not searched again.
std::string fillNumber(std::string_view format, int value) {
    std::string out;
    const std::string number = std::to_string(value);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 'i' || format[i + 1] == 'd')) {
            out += number;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string wordsIn(const nlohmann::json& words, const std::string& language, std::size_t index) {
    // A pointer, so that stepping into one language's words copies nothing.
    const nlohmann::json* in = &words;
    if (words.is_object()) {
        auto it = words.find(language);
        // English steps in only when the language has no key at all. If "de" is there but its list
        // is too short for index, the result is "", not the English line.
        if (it == words.end()) {
            it = words.find("en");
        }
        if (it == words.end()) {
            return {};
        }
        in = &*it;
    }
    if (in->is_string()) {
        return in->get<std::string>();
    }
    if (in->is_array() && index < in->size() && (*in)[index].is_string()) {
        return (*in)[index].get<std::string>();
    }
    return {};
}

std::vector<Language> parseLanguages(const nlohmann::json& doc,
                                     std::vector<std::string>& problems) {
    std::vector<Language> out;
    // A document without "languages" is normal and reports nothing; most of the checks below are
    // per language.
    if (!doc.is_object() || !doc.contains("languages")) {
        return out;
    }
    const auto& list = doc["languages"];
    if (!list.is_array()) {
        problems.push_back("\"languages\" must be a list");
        return out;
    }
    for (const auto& item : list) {
        Language l;
        // The assignment inside the condition sets the code while testing it; textOf needs the
        // object check before it.
        if (!item.is_object() || (l.code = textOf(item, "code")).empty()) {
            problems.push_back("a language without a \"code\"");
            continue;
        }
        l.name = textOf(item, "name");
        l.voice = textOf(item, "voice");
        // Each key is paired with the field it fills. A bad number is reported and leaves the
        // field's default; the continue belongs to this inner loop, so the language itself is
        // still added.
        for (auto [key, slot] :
             {std::pair{"wordsPerMinute", &l.wordsPerMinute}, std::pair{"pitch", &l.pitch}}) {
            if (const auto it = item.find(key); it != item.end()) {
                if (!it->is_number_integer() || !fitsInt(*it)) {
                    problems.push_back(l.code + ": \"" + key + "\" must be a whole number");
                    continue;
                }
                *slot = it->get<int>();
            }
        }
        out.push_back(std::move(l));
    }
    return out;
}

// One bad section or entry does not stop the rest, so the result may hold entries even when
// problems were added.
std::vector<Entry> parse(const nlohmann::json& doc, std::vector<std::string>& problems) {
    std::vector<Entry> entries;
    if (!doc.is_object()) {
        problems.push_back("the catalog must be a JSON object");
        return entries;
    }
    for (const auto& section : kSections) {
        const auto it = doc.find(section.key);
        if (it == doc.end()) {
            continue;
        }
        if (!it->is_array()) {
            problems.push_back(std::string("\"") + section.key + "\" must be a list");
            continue;
        }
        for (const auto& item : *it) {
            parseItem(item, section.kind, entries, problems);
        }
    }
    return entries;
}

std::vector<std::filesystem::path> catalogFiles(const std::filesystem::path& fileOrFolder) {
    std::error_code ec;
    // A path that is missing or cannot be examined also lands here and is returned as it is,
    // leaving the reader to report it.
    if (!std::filesystem::is_directory(fileOrFolder, ec)) {
        return {fileOrFolder};
    }
    std::vector<std::filesystem::path> files;
    // A folder that cannot be opened gives an end iterator and so an empty list. Subfolders are
    // not entered.
    for (const auto& e : std::filesystem::directory_iterator(fileOrFolder, ec)) {
        if (e.path().extension() == ".json") {
            files.push_back(e.path());
        }
    }
    // Directory order is unspecified. Sorting makes it the same everywhere which file comes first,
    // and with it which of two entries of one name is kept.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace engine::catalog
