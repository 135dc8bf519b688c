// Which of the game's languages a person wants. The desktop asks the
// environment as gettext does; the page gives the browser's languages; both
// put an explicit choice (--lang, ?lang=) first. The first wanted language
// the game has wins, a region falling back to its language ("de-AT" to
// "de", "pt-PT" to "pt-BR"), and English when none fits.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* kFallbackLanguage = "en";

// The languages the environment asks for, most wanted first: LANGUAGE's
// colon list, honoured only when the message locale (the first set of
// LC_ALL, LC_MESSAGES, LANG) is neither C nor POSIX; otherwise that locale.
// `variable` reads one environment variable (nullptr when unset).
std::vector<std::string> localeLanguages(const std::function<const char*(const char*)>& variable);

// True for something that can be a language tag or locale name ("pt_BR.UTF-8@x"),
// so that a garbled command line is refused rather than looked up.
bool looksLikeLanguage(std::string_view tag);

// The code of `offered` that serves `wanted` best ("de_AT.UTF-8" -> "de"),
// or `fallback` when none of them does.
std::string bestLanguage(const std::vector<std::string>& wanted,
                         const std::vector<std::string>& offered,
                         const std::string& fallback = kFallbackLanguage);

}  // namespace engine
