#include <emscripten.h>

#include <cstdlib>

#include "platform/core/LocaleCase.h"

namespace {

// Locale ids come as ICU writes them ("de_DE"); the browser wants BCP 47 ("de-DE"). An id the
// browser refuses falls back to its own locale.
// clang-format off
EM_JS(char*, calc_uppercased, (const char* text, const char* locale), {
    const value = UTF8ToString(text);
    let upper;
    try {
        upper = value.toLocaleUpperCase(UTF8ToString(locale).replace(/_/g, "-"));
    } catch (e) {
        upper = value.toUpperCase();
    }
    const size = lengthBytesUTF8(upper) + 1;
    const out = _malloc(size);
    stringToUTF8(upper, out, size);
    return out;
});
// clang-format on

}  // namespace

namespace core {

std::string uppercasedForLocale(std::string_view text, std::string_view localeId) {
    char* upper = calc_uppercased(std::string(text).c_str(), std::string(localeId).c_str());
    if (!upper) return std::string(text);
    std::string out(upper);
    std::free(upper);
    return out;
}

}  // namespace core
