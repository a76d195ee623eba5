/*
 * Turns environment variables, or a locale set by hand, into a locale id and a language for the
 * texts. The two answers differ: the locale takes the first variable that holds something, while
 * the language tries one candidate after another until one has a string table. Values pass through
 * normalizeLocaleId before they are split, so languageForLocale can rely on underscores and no
 * encoding. Two process-wide optionals hold the locale state, and currentLanguage compares the
 * second with its cached answer.
 */
#include "platform/core/Locale.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/Resources.h"

namespace core {
namespace {

// Holds a locale set by hand, but also the environment's answer once currentLocale has asked, so a
// value here does not prove an override.
std::optional<std::string>& overrideLocale() {
    static std::optional<std::string> value;
    return value;
}

// Set by setCurrentLocale: the one locale asked for from then on.
std::optional<std::string>& overrideLanguageLocale() {
    static std::optional<std::string> value;
    return value;
}

const char* readEnvironment(const EnvironmentReader& variable, const char* name) {
    return variable ? variable(name) : std::getenv(name);
}

// Chinese, Japanese and Korean need a font with their characters: until the bundle holds one
// (a font file named for CJK), those languages are not offered, so that their speakers read
// English rather than empty boxes.
bool hasFontFor(const std::string& language) {
    if (language != "ja" && language != "ko" && language != "zh-Hans" && language != "zh-Hant")
        return true;
    // With an error code, a missing fonts folder gives an empty range instead of an exception, and
    // the answer is false.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(resourcesDirectory() / "fonts", error)) {
        if (entry.path().filename().string().find("CJK") != std::string::npos) return true;
    }
    return false;
}

// The app's own tables decide which languages the app speaks.
bool hasAppStringTable(const std::string& language) {
    std::error_code error;
    return std::filesystem::is_regular_file(resourcesDirectory() / "strings" / (language + ".json"),
                                            error) &&
           hasFontFor(language);
}

std::string environmentLocale() {
    for (const char* name : {"CALC_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, but "C" ends the search: LC_ALL=C with LANG=de_DE
        // gives en_US.
        if (value && *value) return normalizeLocaleId(value);
    }
    return "en_US";
}

}  // namespace

std::string normalizeLocaleId(std::string_view text) {
    // Drop the encoding and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    std::size_t end = text.find_first_of(".@");
    if (end != std::string_view::npos) text = text.substr(0, end);
    // Tested after the cut, so "C.UTF-8" is seen as "C" and ".UTF-8" as empty.
    if (text.empty() || text == "C" || text == "POSIX") return "en_US";
    std::string id(text);
    for (char& c : id) {
        if (c == '-') c = '_';
    }
    return id;
}

std::string languageForLocale(std::string_view localeId) {
    std::string id = normalizeLocaleId(localeId);
    std::string_view view(id);
    std::string_view language = view.substr(0, view.find('_'));
    std::string_view rest =
        language.size() < view.size() ? view.substr(language.size() + 1) : std::string_view();
    if (language == "zh") {
        // "zh_Hant_HK" matches by its script and "zh_TW" by its region; "zh_Hans_HK" leaves
        // "Hans_HK", which matches neither, and stays zh-Hans.
        bool traditional = rest.starts_with("Hant") || rest == "TW" || rest == "HK" || rest == "MO";
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    if (language == "pt" && rest.starts_with("BR")) return "pt-BR";
    return std::string(language);
}

std::string currentLocale() {
    // The first answer is kept: later changes to the environment do not show until
    // setCurrentLocale replaces it.
    if (!overrideLocale()) overrideLocale() = environmentLocale();
    return *overrideLocale();
}

void setCurrentLocale(std::string localeId) {
    overrideLocale() = normalizeLocaleId(localeId);
    // Makes currentLanguage ignore the environment, and no longer matches its cached locale if the
    // id changed.
    overrideLanguageLocale() = overrideLocale();
}

std::vector<std::string> preferredLanguages(const EnvironmentReader& variable) {
    std::vector<std::string> languages;
    for (const char* name : {"CALC_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = readEnvironment(variable, name);
        // Unlike environmentLocale this goes on after a match; "C" adds "en" to the list.
        if (value && *value) languages.push_back(languageForLocale(value));
    }
    if (const char* list = readEnvironment(variable, "LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            std::size_t end = rest.find(':');
            std::string_view entry = rest.substr(0, end);
            // An empty entry, as in "fr::de", is skipped because normalizing it would ask for
            // English.
            if (!entry.empty()) languages.push_back(languageForLocale(entry));
            // The last entry needs its own case: npos + 1 wraps to 0, and the loop would read the
            // same entry forever.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return languages;
}

std::string chooseLanguage(const std::vector<std::string>& preferred,
                           const std::function<bool(const std::string&)>& isAvailable) {
    for (const std::string& language : preferred) {
        if (isAvailable(language)) return language;
    }
    return "en";
}

std::string currentLanguage() {
    // Asked for per character by text layout: kept until the locale or the resources change.
    struct Cached {
        std::filesystem::path resources;
        std::optional<std::string> locale;
        std::string language;
    };
    static std::optional<Cached> cached;
    const std::filesystem::path resources = resourcesDirectory();
    // Two empty optionals compare equal, so an answer from the environment is reused too; a
    // changed variable or a new table in the same folder does not refresh it.
    if (cached && cached->resources == resources && cached->locale == overrideLanguageLocale()) {
        return cached->language;
    }
    std::string language =
        overrideLanguageLocale()
            ? chooseLanguage({languageForLocale(*overrideLanguageLocale())}, hasAppStringTable)
            : chooseLanguage(preferredLanguages(), hasAppStringTable);
    cached = Cached{resources, overrideLanguageLocale(), language};
    return language;
}

}  // namespace core
