#pragma once

// Localised texts describing a theme, from the framework's string table.

#include <string>

#include "keystone/ThemeInfo.h"

namespace keystone {

struct ThemeI18n {
    // "<id>_description" and "skin_<edition>", the keys of the framework's table.
    static std::string descriptionKey(ThemeId id);
    static std::string editionKey(ThemeEdition edition);

    // The text of <id>_description; stops the program when the id is not a known theme id.
    static std::string localizedDescription(const ThemeInfo& info);
    // The text of skin_<edition>; stops the program when the edition is not a known edition.
    static std::string localizedEdition(const ThemeInfo& info);
};

}  // namespace keystone
