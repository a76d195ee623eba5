#include "platform/core/Locale.h"

#include <cstdlib>
#include <optional>

namespace core {
namespace {

std::optional<std::string>& overrideLocale() {
    static std::optional<std::string> value;
    return value;
}

std::string environmentLocale() {
    for (const char* name : {"CALC_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return normalizeLocaleId(value);
    }
    return "en_US";
}

}  // namespace

std::string normalizeLocaleId(std::string_view text) {
    // Drop the encoding and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    std::size_t end = text.find_first_of(".@");
    if (end != std::string_view::npos) text = text.substr(0, end);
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
        bool traditional = rest.starts_with("Hant") || rest == "TW" || rest == "HK" || rest == "MO";
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    if (language == "pt" && rest.starts_with("BR")) return "pt-BR";
    return std::string(language);
}

std::string currentLocale() {
    if (!overrideLocale()) overrideLocale() = environmentLocale();
    return *overrideLocale();
}

void setCurrentLocale(std::string localeId) {
    overrideLocale() = normalizeLocaleId(localeId);
}

std::string currentLanguage() {
    return languageForLocale(currentLocale());
}

}  // namespace core
