#pragma once

// Colour texts, the small notation theme files use for colours: components separated by ",",
// each either a channel assignment ("R:255", "a:0.5") or a colour name looked up in the theme's
// palette and then among the design system's colours. Reading the files that hold these texts is
// left to their owners (ThemeColors).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "keystone/DynamicColor.h"
#include "platform/core/Color.h"

namespace keystone {

// A theme's named colours: name -> colour.
using ColorPalette = std::map<std::string, core::Color, std::less<>>;
// One element's colour texts by variant: "light", "dark", "noBackground".
using ColorTexts = std::map<std::string, std::string, std::less<>>;

class ColorUtils {
public:
    // No text: black. Otherwise, over the non-empty components in order: "r", "g", "b", "a"
    // assign a channel 0 to 1 and "R", "G", "B", "A" one out of 255 (a later assignment wins);
    // anything else is a name, looked up exactly as written (spaces included) in palette, when
    // given, then in DSColor, and replaces the base colour (an unknown name clears it). The
    // result is the base colour, or opaque black, with the assigned channels replaced.
    static core::Color parseColor(std::optional<std::string_view> text,
                                  const ColorPalette* palette = nullptr);

    // Each variant from its text in texts; a missing one is black.
    static DynamicColor parseDynamicColor(const ColorTexts& texts, const ColorPalette* palette);

    // A channel value: the whole text is a number in en_US decimal notation ("0.5", ".5", "-1",
    // "255", "1e-3"); no grouping, no plus sign, no white space.
    static std::optional<double> parseNumber(std::string_view text);

    // Drops white space and line breaks (Unicode separators, tab to carriage return, next line)
    // from both ends.
    static std::string_view trim(std::string_view text);
};

}  // namespace keystone
