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
#include <vector>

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

    // What parseColor would have to guess at in text, one line each: names found in neither
    // the palette nor DSColor, channel values that are not numbers ("R:abc", "a:NaN") or lie
    // outside 0 to 1 once scaled ("R:999", "G:-1"). Empty for a text it reads as written.
    static std::vector<std::string> problems(std::string_view text,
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
