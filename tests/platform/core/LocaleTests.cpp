/*
 * Checks how locale names are brought to one form, how a language for the texts is derived from
 * them, and how that language is picked from environment variables. A name is first normalized,
 * then mapped to a language, and the choice finally depends on which languages have a table. The
 * current locale is shared by the whole process, so tests that set it save the old value and put
 * it back at the end. The last test also looks into the real resources folder, so its expectations
 * depend on the fonts found there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Locale.h"
#include "platform/core/Resources.h"

namespace core {
namespace {

// A hyphen becomes an underscore, and whatever follows a dot or an @ is dropped. "C.UTF-8" shows
// that the encoding does not hide the "C", which like "POSIX" and empty text stands for en_US.
TEST(Locale, NormalizesPosixAndBcp47Ids) {
    struct Case {
        const char* text;
        const char* id;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"fr_FR@euro", "fr_FR"},      {"pt-BR", "pt_BR"},
        {"C", "en_US"},           {"POSIX", "en_US"},           {"", "en_US"},
        {"C.UTF-8", "en_US"},     {"zh_Hans_CN", "zh_Hans_CN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLocaleId(c.text), c.id) << c.text;
}

// The region is usually dropped, but it matters for Chinese without a script: CN gives zh-Hans and
// TW gives zh-Hant. Where a script is named, it is used. Brazilian Portuguese keeps its region
// while pt_PT becomes plain pt.
TEST(Locale, LanguageOfLocale) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"en_US", "en"},        {"de_CH", "de"},      {"fr", "fr"},
        {"zh_CN", "zh-Hans"},   {"zh_TW", "zh-Hant"}, {"zh_Hant_HK", "zh-Hant"},
        {"zh_Hans", "zh-Hans"}, {"pt_BR", "pt-BR"},   {"pt_PT", "pt"},
        {"ja_JP.UTF-8", "ja"},  {"C", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageForLocale(c.locale), c.language) << c.locale;
}

TEST(Locale, OverrideWins) {
    std::string before = currentLocale();
    setCurrentLocale("de_DE.UTF-8");
    EXPECT_EQ(currentLocale(), "de_DE");
    EXPECT_EQ(currentLanguage(), "de");
    setCurrentLocale(before);
}

// The texts' language from the environment: the first asked-for language with a table wins.
TEST(Locale, LanguageFromTheEnvironment) {
    // Portuguese, Dutch, Swedish, Norwegian and Danish are left out on purpose of this set, so the
    // rows below that name them must move on to another language.
    const std::set<std::string> tables = {"de", "en", "es",      "fr",     "it",
                                          "ja", "ko", "zh-Hans", "zh-Hant"};
    // CALC_LOCALE, LC_ALL and LC_MESSAGES each win over LANG. LANGUAGE is a colon-separated list:
    // in "pt_BR:pt:fr:en" the first two have no table, so French is chosen, and the empty entries
    // in "::zh_TW" are skipped. When nothing asked for has a table, the answer is English.
    struct Case {
        std::map<std::string, std::string> environment;
        const char* language;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "ja_JP.UTF-8"}, {"CALC_LOCALE", "ko_KR"}}, "ko"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}}, "it"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        {{{"LANG", "zh_TW.UTF-8"}}, "zh-Hant"},
        {{{"LANG", "zh_HK.UTF-8"}}, "zh-Hant"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh-Hans"},
        {{{"LANG", "zh_SG.UTF-8"}}, "zh-Hans"},
        // A locale without a translation passes on to the next one asked for.
        {{{"LANG", "pt_BR.UTF-8"}, {"LANGUAGE", "pt_BR:pt:fr:en"}}, "fr"},
        {{{"LC_ALL", "nl_NL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "sv_SE.UTF-8"}, {"LANGUAGE", "::zh_TW"}}, "zh-Hant"},
        {{{"LANG", "sv_SE.UTF-8"}, {"LANGUAGE", "nb:da"}}, "en"},
        // "C" stands for English, as it does for every program.
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "en"},
        {{{"LANG", ""}, {"LANGUAGE", "ja"}}, "ja"},
    };
    for (const Case& c : cases) {
        // Answers like getenv, with null for a variable that is not set, so that an empty LANG
        // stays different from a missing one.
        auto variable = [&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        const std::string language =
            chooseLanguage(preferredLanguages(variable),
                           [&](const std::string& l) { return tables.count(l) > 0; });
        EXPECT_EQ(language, c.language) << testing::PrintToString(c.environment);
    }
}

TEST(Locale, TheBundleHasATableForEveryLanguageAskedFor) {
    std::string before = currentLocale();
    for (const char* locale : {"de_AT", "es_MX", "fr_CA", "it_CH", "en_GB"}) {
        setCurrentLocale(locale);
        // languageForLocale looks at the name alone, while currentLanguage also depends on what is
        // available, so equality here shows that the language was not replaced by English.
        EXPECT_EQ(currentLanguage(), languageForLocale(locale)) << locale;
    }
    // Chinese, Japanese and Korean have tables, but are offered only with a font that draws
    // them; without one their speakers get English.
    bool hasCjkFont = false;
    std::error_code error;
    // With the error code passed in, a missing fonts folder gives an empty iteration and no
    // exception, and hasCjkFont stays false.
    for (const auto& entry :
         std::filesystem::directory_iterator(resourcesDirectory() / "fonts", error)) {
        hasCjkFont |= entry.path().filename().string().find("CJK") != std::string::npos;
    }
    for (const char* locale : {"ja_JP", "ko_KR", "zh_CN", "zh_HK"}) {
        setCurrentLocale(locale);
        EXPECT_EQ(currentLanguage(), hasCjkFont ? languageForLocale(locale) : "en") << locale;
        // The table must be there even when no font allows its use, so this check does not depend
        // on hasCjkFont.
        EXPECT_TRUE(std::filesystem::is_regular_file(resourcesDirectory() / "strings" /
                                                     (languageForLocale(locale) + ".json")))
            << locale;
    }
    setCurrentLocale("pt_BR");
    EXPECT_EQ(currentLanguage(), "en");
    setCurrentLocale(before);
}

}  // namespace
}  // namespace core
