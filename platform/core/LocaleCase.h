#pragma once

// Full upper-casing by a locale's rules ("ß" becomes "SS", Turkish "i" becomes "İ"): ICU
// natively, the browser's String.prototype.toLocaleUpperCase on the web.

#include <string>
#include <string_view>

namespace core {

std::string uppercasedForLocale(std::string_view text, std::string_view localeId);

}  // namespace core
