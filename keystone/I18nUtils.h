#pragma once

// The interface languages the maker's apps are translated into, and which of them the app is
// running in. The answer comes from the framework's string table: each translation stores its
// own code under "detect_language", so the table actually in use names its language.

#include <optional>
#include <string_view>

namespace keystone {

class I18nUtils {
public:
    enum class SupportedLanguages { de, en, es, fr, it, ja, ko, zhHans, zhHant };
    static constexpr SupportedLanguages kAllLanguages[] = {
        SupportedLanguages::de, SupportedLanguages::en,     SupportedLanguages::es,
        SupportedLanguages::fr, SupportedLanguages::it,     SupportedLanguages::ja,
        SupportedLanguages::ko, SupportedLanguages::zhHans, SupportedLanguages::zhHant,
    };
    // The key under which each translation stores its own code.
    static constexpr std::string_view kLanguageKey = "detect_language";

    // "de", "en", ..., "zh-Hans", "zh-Hant".
    static std::string_view code(SupportedLanguages language);
    static std::optional<SupportedLanguages> languageForCode(std::string_view code);

    // The language of the framework's table in use; en (logged as "Missing language") when its
    // "detect_language" names no supported language.
    static SupportedLanguages currentLanguage();
};

}  // namespace keystone
