#include <engine/language.hpp>

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kOffered = {"en", "es", "fr", "de", "it", "pt-BR",
                                           "nl", "pl", "tr", "ru", "hi"};

struct LocaleCase {
    std::map<std::string, std::string> environment;
    std::string chosen;
};

// The environment as a shell would set it, to the language the game plays in.
TEST(Language, TheLocaleChoosesAsGettextDoes) {
    const std::vector<LocaleCase> cases = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT.UTF-8"}}, "de"},            // region falls back
        {{{"LANG", "fr_CA.ISO-8859-1@euro"}}, "fr"},  // codeset and modifier
        {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},         // region matched
        {{{"LANG", "pt_PT.UTF-8"}}, "pt-BR"},         // our only Portuguese
        {{{"LANG", "ja_JP.UTF-8"}}, "en"},            // unknown: English
        {{{"LANG", "hi_IN"}}, "hi"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru"},
        {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", "tr_TR.UTF-8"}}, "tr"},
        {{{"LC_ALL", ""}, {"LANG", "nl_NL.UTF-8"}}, "nl"},         // empty is unset
        {{{"LANGUAGE", "pl:de"}, {"LANG", "fr_FR.UTF-8"}}, "pl"},  // LANGUAGE first
        {{{"LANGUAGE", "ja:de"}, {"LANG", "fr_FR.UTF-8"}}, "de"},  // first one we have
        {{{"LANGUAGE", ":it_IT:"}, {"LANG", "fr_FR.UTF-8"}}, "it"},
        {{{"LANGUAGE", "ja"}, {"LANG", "fr_FR.UTF-8"}}, "en"},  // no fallback to the locale
        {{{"LANGUAGE", "de"}, {"LANG", "C"}}, "en"},            // C ignores LANGUAGE
        {{{"LANGUAGE", "de"}, {"LANG", "POSIX"}}, "en"},
        {{{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "es_ES"}}, "en"},
        {{{"LANGUAGE", "de"}}, "en"},  // no locale at all is C
        {{{"LANGUAGE", ""}, {"LANG", "es_MX.UTF-8"}}, "es"},
    };
    for (const auto& c : cases) {
        const auto variable = [&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string described;
        for (const auto& [k, v] : c.environment) {
            described += k + "=" + v + " ";
        }
        EXPECT_EQ(engine::bestLanguage(engine::localeLanguages(variable), kOffered), c.chosen)
            << described;
    }
}

// The browser's list and a ?lang= or --lang in front of it.
TEST(Language, TheFirstWantedLanguageWeHaveWins) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"de-CH", "fr"}, "de"},  // a region of the first beats an exact second
        {{"zh-CN", "zh", "nl-BE"}, "nl"},
        {{"PT-br"}, "pt-BR"},  // tags are not case-sensitive
        {{"pt"}, "pt-BR"},
        {{"en-GB", "de"}, "en"},
        {{"", "ru"}, "ru"},
        {{}, "en"},
    };
    for (const auto& [wanted, chosen] : cases) {
        EXPECT_EQ(engine::bestLanguage(wanted, kOffered), chosen) << wanted.size();
    }
    EXPECT_EQ(engine::bestLanguage({"ja"}, kOffered, ""), "");
}

TEST(Language, OnlyTagsAndLocaleNamesLookLikeLanguages) {
    for (const char* good : {"de", "pt-BR", "pt_BR.UTF-8", "sr@latin", "hi"}) {
        EXPECT_TRUE(engine::looksLikeLanguage(good)) << good;
    }
    for (const char* bad : {"", "-de", "de;rm", "de de", "../../etc", "1de"}) {
        EXPECT_FALSE(engine::looksLikeLanguage(bad)) << bad;
    }
    EXPECT_FALSE(engine::looksLikeLanguage(std::string(65, 'a')));
}

}  // namespace
