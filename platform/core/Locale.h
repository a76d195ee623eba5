#pragma once

// The user's locale and language. The locale (numbers, upper case) comes from CALC_LOCALE, else
// LC_ALL, LC_MESSAGES or LANG (in that order), as an ICU-style id such as "de_DE"; "C", "POSIX"
// or nothing give en_US. The language of the texts is the first one asked for that the app has
// a string table for: CALC_LOCALE, LC_ALL, LC_MESSAGES, LANG, then each entry of LANGUAGE (a
// list such as "pt_BR:fr:en"), so an untranslated locale still finds a translation; else
// English.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The string-table languages the environment asks for, most wanted first (duplicates kept).
// `variable` reads the environment (std::getenv by default).
using EnvironmentReader = std::function<const char*(const char*)>;
std::vector<std::string> preferredLanguages(const EnvironmentReader& variable = {});
// The first of `preferred` that isAvailable accepts, else "en".
std::string chooseLanguage(const std::vector<std::string>& preferred,
                           const std::function<bool(const std::string&)>& isAvailable);

// The language of the app's texts: the first preferred language that the resources have an
// app string table for ("strings/<language>.json"), else "en". After setCurrentLocale only
// that locale's language is asked for.
std::string currentLanguage();

}  // namespace core
