/*
 * Turns a theme's raw id or edition into a string table key and looks that key up. The raw strings
 * are first converted to enum values, so only known ids and editions reach the table.
 */
#include "keystone/ThemeI18n.h"

#include "keystone/FrameworkStrings.h"
#include "platform/core/Log.h"

namespace keystone {

std::string ThemeI18n::descriptionKey(ThemeId id) {
    return std::string(rawValue(id)) + "_description";
}

std::string ThemeI18n::editionKey(ThemeEdition edition) {
    return "skin_" + std::string(rawValue(edition));
}

std::string ThemeI18n::localizedDescription(const ThemeInfo& info) {
    auto id = themeIdFromRawValue(info.id);
    // This check must come before the dereference below, which needs a value.
    if (!id) core::fatal("missing theme id");
    return frameworkLocalized(descriptionKey(*id));
}

std::string ThemeI18n::localizedEdition(const ThemeInfo& info) {
    auto edition = themeEditionFromRawValue(info.edition);
    if (!edition) core::fatal("missing theme edition");
    return frameworkLocalized(editionKey(*edition));
}

}  // namespace keystone
