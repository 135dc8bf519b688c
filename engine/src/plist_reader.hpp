// XML property lists as a small value tree. Numbers are accepted from
// <real>, <integer> and numeric <string>s alike, as files in the wild mix
// them; an empty number reads as 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct PlistValue {
    struct Entry;
    enum class Type { None, String, Number, Bool, Data, Array, Dict };
    Type type = Type::None;
    std::string text;  // a string, or the base64 text of <data>
    double number = 0;
    bool flag = false;
    std::vector<PlistValue> items;
    // A dict's entries in file order. A vector of a type still being declared
    // is fine; a pair of one is not (Clang refuses it).
    std::vector<Entry> entries;

    // The dict entry of that key (the last one when repeated), or null.
    const PlistValue* get(std::string_view key) const;
    std::optional<double> asNumber() const;
};

struct PlistValue::Entry {
    std::string key;
    PlistValue value;
};

// The plist's one top-level object; nullopt with a reason when the text is
// not an XML plist.
std::optional<PlistValue> parsePlist(std::string_view xml, std::string& error);

}  // namespace engine
