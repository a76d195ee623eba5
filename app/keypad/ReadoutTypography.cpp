/*
 * Maps the compact flag to a point size and fetches that font.
 */
#include "app/keypad/ReadoutTypography.h"

#include "keystone/DSType.h"

namespace calc::readout {

const ui::Font& font(bool compact) {
    return keystone::DSType::neumaticGothicBold(compact ? kCompactFontSize : kRegularFontSize);
}

}  // namespace calc::readout
