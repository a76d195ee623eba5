#pragma once

// The user's locale and language. The locale comes from CALC_LOCALE, else LC_ALL, LC_MESSAGES or
// LANG (in that order), as an ICU-style id such as "de_DE"; "C", "POSIX" or nothing give en_US.

#include <string>
#include <string_view>

namespace core {

// The current locale id, e.g. "en_US", "fr_FR", "zh_Hans_CN".
std::string currentLocale();
// Replaces the locale for the rest of the process (tools and tests).
void setCurrentLocale(std::string localeId);

// Normalises a POSIX or BCP-47 locale text to an ICU-style id: "de_DE.UTF-8" -> "de_DE",
// "pt-BR" -> "pt_BR", "C" -> "en_US".
std::string normalizeLocaleId(std::string_view text);

// The string-table language of a locale: "de_DE" -> "de", "zh_CN" -> "zh-Hans",
// "zh_TW" -> "zh-Hant", "pt_BR" -> "pt-BR".
std::string languageForLocale(std::string_view localeId);

// The language of the current locale.
std::string currentLanguage();

}  // namespace core
