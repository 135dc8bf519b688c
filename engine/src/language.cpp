/*
 * Turns the environment's locale settings into an ordered list of wanted languages and picks the
 * best match among those on offer. localeLanguages reads the variables through a callback and
 * returns them unnormalised; bestLanguage then reduces each to a lowercase, hyphenated tag before
 * comparing. No state is kept between calls.
 */
#include <engine/language.hpp>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast matters because tolower is undefined for negative char values.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// "pt_BR.UTF-8@euro" -> "pt-br": the codeset and modifier say nothing
// about the language.
std::string tagOf(std::string_view locale) {
    const auto cut = locale.find_first_of(".@");
    std::string tag = lowered(locale.substr(0, cut));
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::string primaryOf(const std::string& tag) {
    return tag.substr(0, tag.find('-'));
}

bool isCLocale(const std::string& locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

std::vector<std::string> localeLanguages(const std::function<const char*(const char*)>& variable) {
    auto read = [&](const char* name) {
        const char* value = variable(name);
        return value == nullptr ? std::string() : std::string(value);
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (locale = read(name); !locale.empty()) {
            break;
        }
    }
    // A C locale ends the search before LANGUAGE is read, so that list has no effect under it.
    if (locale.empty() || isCLocale(locale)) {
        return {};
    }
    std::vector<std::string> wanted;
    const std::string list = read("LANGUAGE");
    for (std::size_t begin = 0; begin < list.size();) {
        // Without a further colon the entry runs to the end of the list. Empty entries are
        // skipped: "de::fr" gives "de" and "fr".
        const auto colon = std::min(list.find(':', begin), list.size());
        if (colon > begin) {
            wanted.push_back(list.substr(begin, colon - begin));
        }
        begin = colon + 1;
    }
    if (wanted.empty()) {
        wanted.push_back(locale);
    }
    return wanted;
}

bool looksLikeLanguage(std::string_view tag) {
    // Checks the shape only: a letter first and at most 64 characters, not whether the language
    // exists.
    if (tag.empty() || tag.size() > 64 || !std::isalpha(static_cast<unsigned char>(tag[0]))) {
        return false;
    }
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               c == '@';
    });
}

// Each wanted language is tried exactly, then by primary part, before the next one: wanted "pt_BR"
// then "en", with "en" and "pt-PT" offered, gives "pt-PT". Offered names are only lowercased, so
// they must use hyphens. The result keeps the offered spelling.
std::string bestLanguage(const std::vector<std::string>& wanted,
                         const std::vector<std::string>& offered, const std::string& fallback) {
    for (const auto& w : wanted) {
        const std::string tag = tagOf(w);
        if (tag.empty()) {
            continue;
        }
        for (const auto& o : offered) {
            if (lowered(o) == tag) {
                return o;
            }
        }
        for (const auto& o : offered) {
            if (primaryOf(lowered(o)) == primaryOf(tag)) {
                return o;
            }
        }
    }
    return fallback;
}

}  // namespace engine
