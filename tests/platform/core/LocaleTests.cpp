#include <gtest/gtest.h>

#include "platform/core/Locale.h"

namespace core {
namespace {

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

}  // namespace
}  // namespace core
