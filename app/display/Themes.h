#pragma once

// The theme loader: turns a theme id into a loaded Theme from the main bundle's files (see
// ThemeBundleLayout), merging in the animation scenes and events of the theme's animation base
// theme, and lists the descriptions of the app's theme catalogue. It holds no state; what to do
// with a theme that cannot be made is left to its caller.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/Theme.h"
#include "platform/core/Result.h"

namespace calc {

// More than the theme or why not: a caller stops or goes on depending on what failed.
struct ThemeLoadResult {
    // The theme, or why it could not be made, as logged (e.g. "graphite.scnassets missing
    // Main.scn").
    core::Result<ThemePtr> theme;
    // The package itself is broken (scene folder missing, colour file unreadable or malformed):
    // the app stops instead of going on without the theme.
    bool isPackagingFault = false;
    // For a refused colour file: its stop message and cause.
    std::optional<ThemeColorsError> colorsError;
};

class Themes {
public:
    // The theme, or none when a requested scene cannot be opened or the description file cannot
    // be decoded (logged in "theme"). Stops the program on a packaging fault.
    ThemePtr createThemeFromBundle(std::string_view themeId,
                                   ThemeParts parts = ThemeParts::all()) const;

    // The same, answering every failure, packaging faults included, as a value; for tools.
    ThemeLoadResult loadTheme(std::string_view themeId, ThemeParts parts) const;

    // The scene folders loading the theme reads: its own and its animation base theme's (when its
    // description names one). Known before the scenes are there, from the description alone.
    std::vector<std::string> sceneFolders(std::string_view themeId) const;

    // The description of every catalogue theme, in catalogue order, leaving out (and logging)
    // those whose description file cannot be decoded.
    std::vector<keystone::ThemeInfo> loadAllThemeInfos() const;
};

}  // namespace calc
