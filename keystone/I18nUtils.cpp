/*
 * Converts between languages and their codes, and works out the running language by matching the
 * text stored under kLanguageKey to a code.
 */
#include "keystone/I18nUtils.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/StringTable.h"

namespace keystone {

std::string_view I18nUtils::code(SupportedLanguages language) {
    switch (language) {
        case SupportedLanguages::de: return "de";
        case SupportedLanguages::en: return "en";
        case SupportedLanguages::es: return "es";
        case SupportedLanguages::fr: return "fr";
        case SupportedLanguages::it: return "it";
        case SupportedLanguages::ja: return "ja";
        case SupportedLanguages::ko: return "ko";
        case SupportedLanguages::zhHans: return "zh-Hans";
        case SupportedLanguages::zhHant: return "zh-Hant";
    }
    // Only a value outside the enum gets here.
    return "en";
}

std::optional<I18nUtils::SupportedLanguages> I18nUtils::languageForCode(std::string_view text) {
    // Reuses code() for the comparison, so the two directions cannot disagree. The match is exact:
    // "zh-Hans" gives zhHans, while "zh" or "zh-hans" gives nullopt.
    for (SupportedLanguages language : kAllLanguages) {
        if (code(language) == text) return language;
    }
    return std::nullopt;
}

I18nUtils::SupportedLanguages I18nUtils::currentLanguage() {
    // Each localisation of the app's own table names its language.
    if (auto language = languageForCode(core::localized(kLanguageKey))) return *language;
    core::defaultLog().error("Missing language");
    return SupportedLanguages::en;
}

}  // namespace keystone
