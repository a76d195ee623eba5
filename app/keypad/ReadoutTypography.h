#pragma once

// The readout tape's type: the "NeumaticGothic-Bold" face at 48 points, or at 36 points in the
// compact typography of screens narrower than 375 points, and the offset of the operator glyphs
// below the line's centre that goes with each; and the pictures of those glyphs. Which
// typography an item uses is the item's decision.

#include <array>
#include <optional>
#include <string_view>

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

// The glyph pictures (template pictures of the app).
inline constexpr std::string_view kAddPicture = "readout-add";
inline constexpr std::string_view kSubtractPicture = "readout-subtract";
inline constexpr std::string_view kMultiplyPicture = "readout-multiply";
inline constexpr std::string_view kDividePicture = "readout-divide";
inline constexpr std::string_view kEqualsPicture = "readout-equals";
inline constexpr std::array<std::string_view, 5> kPictureNames = {
    kAddPicture, kSubtractPicture, kMultiplyPicture, kDividePicture, kEqualsPicture};

inline bool isCompactWidth(double availableWidth) {
    return availableWidth > 0 && availableWidth < kCompactWidthLimit;
}

// The label face, the bold system font of the size when the face is missing.
const ui::Font& font(bool compact);

inline double glyphOffset(bool compact) {
    return compact ? kCompactGlyphOffset : kRegularGlyphOffset;
}

}  // namespace calc::readout
