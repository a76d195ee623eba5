/*
 * Joins a fixed prefix to the theme id, unchecked, to form each picture name; an empty id leaves
 * the bare prefix.
 */
#include "keystone/SkinPictures.h"

namespace keystone {

std::string skinButtonPictureName(std::string_view themeId) {
    return "skin-" + std::string(themeId);
}

std::string skinCardPictureName(std::string_view themeId) {
    return "skinCard-" + std::string(themeId);
}

std::string shopBackgroundPictureName(std::string_view themeId) {
    return "shopBackground-" + std::string(themeId);
}

std::vector<std::string> skinPictureNames(std::string_view themeId) {
    // The order is button, card, background.
    return {skinButtonPictureName(themeId), skinCardPictureName(themeId),
            shopBackgroundPictureName(themeId)};
}

}  // namespace keystone
