/*
 * Upper-cases UTF-8 text by way of ICU's own string type, building a new string because the result
 * can differ in length ("ß" gives "SS").
 */
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/core/LocaleCase.h"

namespace core {

std::string uppercasedForLocale(std::string_view text, std::string_view localeId) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale(std::string(localeId).c_str()));
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace core
