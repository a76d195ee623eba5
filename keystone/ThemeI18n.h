#pragma once

// Localised texts describing a theme, from the framework's string table.

#include <string>

#include "keystone/ThemeInfo.h"

namespace keystone {

struct ThemeI18n {
    // The text of <id>_description; stops the program when the id is not a known theme id.
    static std::string localizedDescription(const ThemeInfo& info);
    // The text of skin_<edition>; stops the program when the edition is not a known edition.
    static std::string localizedEdition(const ThemeInfo& info);
};

}  // namespace keystone
