#pragma once

// The readout tape's type: the "NeumaticGothic-Bold" face at 48 points, or at 36 points in the
// compact typography of screens narrower than 375 points, and the offset of the operator glyphs
// below the line's centre that goes with each. Which typography an item uses is the item's
// decision.

#include <optional>

#include "platform/ui/Font.h"

namespace calc::readout {

inline constexpr int kRegularFontSize = 48;
inline constexpr int kCompactFontSize = 36;
// Widths below this (and above 0) use the compact typography.
inline constexpr double kCompactWidthLimit = 375;
// Side of the operator and equals glyphs.
inline constexpr double kGlyphSide = 20;
inline constexpr double kRegularGlyphOffset = 3;
inline constexpr double kCompactGlyphOffset = 1;

inline bool isCompactWidth(double availableWidth) {
    return availableWidth > 0 && availableWidth < kCompactWidthLimit;
}

// The label face, the bold system font of the size when the face is missing.
const ui::Font& font(bool compact);

inline double glyphOffset(bool compact) {
    return compact ? kCompactGlyphOffset : kRegularGlyphOffset;
}

}  // namespace calc::readout
