#pragma once

// The framework pictures that show a theme in the skin picker, named after the theme id: the
// picker's button ("skin-<id>", 72 by 72 points), its card ("skinCard-<id>", 150 by 184) and the
// full-screen background ("shopBackground-<id>"). The build renders them from the theme itself.

#include <string>
#include <string_view>
#include <vector>

namespace keystone {

std::string skinButtonPictureName(std::string_view themeId);
std::string skinCardPictureName(std::string_view themeId);
std::string shopBackgroundPictureName(std::string_view themeId);
// The three above.
std::vector<std::string> skinPictureNames(std::string_view themeId);

}  // namespace keystone
