/*
 * Builds a theme's file names by appending fixed suffixes to its id, so "graphite" gives
 * "graphite-theme" and "graphite.scnassets".
 */
#include "app/display/ThemeBundleLayout.h"

namespace calc {

std::string ThemeBundleLayout::descriptionName(std::string_view themeId) {
    return std::string(themeId) + "-theme";
}

std::string ThemeBundleLayout::colorsName(std::string_view themeId) {
    return std::string(themeId) + "-colors";
}

std::string ThemeBundleLayout::animationName(std::string_view themeId) {
    return std::string(themeId) + "-animation";
}

std::string ThemeBundleLayout::sceneFolderName(std::string_view themeId) {
    return std::string(themeId) + ".scnassets";
}

// The prefix is tested at the start of the whole path, so "Animation-Pop.glb" matches but
// "sub/Animation-Pop.glb" does not.
bool ThemeBundleLayout::isAnimationScenePath(std::string_view relativePath) {
    return relativePath.starts_with(kAnimationScenePrefix) &&
           relativePath.ends_with(kSceneExtension);
}

}  // namespace calc
