#pragma once

// Where a theme's files lie in the app bundle. The JSON files sit at the bundle's root, named
// after the theme id; the scenes sit in the folder <id>.scnassets. Scene files are glTF binaries
// that keep the names theme authors know from the phone ("Main", "Numbers", "Animation-…"):
// only the extension differs, and this file is the one place that knows it.

#include <string>
#include <string_view>

namespace calc {

struct ThemeBundleLayout {
    // Extension of every file name below that ends in ".json".
    static constexpr std::string_view kJsonExtension = "json";
    // Scene files: the phone's ".scn" become glTF binaries.
    static constexpr std::string_view kSceneExtension = ".glb";
    static constexpr std::string_view kMainScene = "Main.glb";
    static constexpr std::string_view kNumbersScene = "Numbers.glb";
    static constexpr std::string_view kAnimationScenePrefix = "Animation-";

    // Resource names without extension: "<id>-theme", "<id>-colors", "<id>-animation".
    static std::string descriptionName(std::string_view themeId);
    static std::string colorsName(std::string_view themeId);
    static std::string animationName(std::string_view themeId);
    // "<id>.scnassets".
    static std::string sceneFolderName(std::string_view themeId);

    // Whether a path relative to the scene folder ("/" separated) names an animation scene:
    // it begins with "Animation-" and ends with the scene extension.
    static bool isAnimationScenePath(std::string_view relativePath);
};

}  // namespace calc
