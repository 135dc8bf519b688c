/*
 * Turns plist text into a tree of PlistValue objects that own their data. parsePlist lets pugixml
 * parse the whole text, then convert walks the first element under the plist root, recursing
 * through arrays and dicts. The first failure at any depth writes its reason to error and ends the
 * walk, so callers get a complete tree or nothing. get and asNumber read the finished tree.
 */
#include "plist_reader.hpp"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

namespace engine {
namespace {

// Deeper nesting than any real plist; keeps hostile files off the stack.
constexpr int kMaxDepth = 64;

// from_chars takes neither leading blanks nor a plus sign, so both are stripped first. Text after
// the number is ignored: "12px" gives 12. Unreadable text and values beyond a double, such as
// 1e999, give 0.
double readNumber(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n+", s.front()) != nullptr) {
        s.remove_prefix(1);
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)end;
    return ec == std::errc() ? v : 0.0;
}

// A failed call can leave out half filled; parsePlist then drops the whole tree.
bool convert(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    const std::string_view tag = node.name();
    if (tag == "string" || tag == "date") {
        out.type = PlistValue::Type::String;
        out.text = node.child_value();
    } else if (tag == "real" || tag == "integer") {
        out.type = PlistValue::Type::Number;
        out.number = readNumber(node.child_value());
    } else if (tag == "true" || tag == "false") {
        out.type = PlistValue::Type::Bool;
        out.flag = tag == "true";
    } else if (tag == "data") {
        out.type = PlistValue::Type::Data;
        out.text = node.child_value();
    } else if (tag == "array") {
        out.type = PlistValue::Type::Array;
        for (const auto& child : node.children()) {
            // Comments and loose text between the elements are not values.
            if (child.type() != pugi::node_element) {
                continue;
            }
            out.items.emplace_back();
            if (!convert(child, out.items.back(), depth + 1, error)) {
                return false;
            }
        }
    } else if (tag == "dict") {
        out.type = PlistValue::Type::Dict;
        std::string key;
        bool haveKey = false;
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::string_view(child.name()) == "key") {
                key = child.child_value();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                error = "a <" + std::string(child.name()) + "> in a dict has no <key>";
                return false;
            }
            // Duplicate keys are all kept, and get decides between them. A key with no value after
            // it adds no entry.
            out.entries.push_back({key, PlistValue{}});
            if (!convert(child, out.entries.back().value, depth + 1, error)) {
                return false;
            }
            haveKey = false;
        }
    } else {
        error = "unknown element <" + std::string(tag) + ">";
        return false;
    }
    return true;
}

}  // namespace

// Searches backwards so that the last of several equal keys wins. The pointer refers into entries
// and lasts only as long as this value stays unchanged.
const PlistValue* PlistValue::get(std::string_view key) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->key == key) {
            return &it->value;
        }
    }
    return nullptr;
}

std::optional<double> PlistValue::asNumber() const {
    switch (type) {
        case Type::Number:
            return number;
        case Type::Bool:
            return flag ? 1.0 : 0.0;
        // Text that holds no number becomes 0 here rather than nullopt, so callers see it as
        // present.
        case Type::String:
            return readNumber(text);
        default:
            return std::nullopt;
    }
}

std::optional<PlistValue> parsePlist(std::string_view xml, std::string& error) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        error = std::string("not XML (") + result.description() + " at byte " +
                std::to_string(result.offset) + ")";
        return std::nullopt;
    }
    const pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        error = "no <plist> element";
        return std::nullopt;
    }
    for (const auto& child : plist.children()) {
        if (child.type() == pugi::node_element) {
            PlistValue v;
            if (!convert(child, v, 0, error)) {
                return std::nullopt;
            }
            return v;
        }
    }
    error = "the <plist> is empty";
    return std::nullopt;
}

}  // namespace engine
