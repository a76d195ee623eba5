#pragma once

// A theme's colours for the 2D parts of the screen, read once from its colour file (JSON5):
// the palette of named colours and, per screen element, a DynamicColor. Parsing the colour texts
// is ColorUtils' job; finding the file in the bundle is the theme loader's.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keystone/ColorUtils.h"
#include "keystone/DynamicColor.h"
#include "platform/core/Result.h"

namespace calc {

// Why a colour file was refused.
struct ThemeColorsError {
    // The program's stop message, e.g. "missing colors section".
    std::string message;
    // For a file that could not be read or parsed: the error, logged before the stop.
    std::optional<std::string> cause;
};

struct ThemeColorsResult;

class ThemeColors {
public:
    using Elements = std::map<std::string, keystone::DynamicColor, std::less<>>;

    // The element names the app asks for.
    static constexpr std::array<std::string_view, 15> kElementNames = {
        "readoutText",
        "readoutTextHighlighted",
        "add",
        "subtract",
        "multiply",
        "divide",
        "equals",
        "clear",
        "percentage",
        "delete",
        "numberButton",
        "period",
        "negate",
        "outOfRangeText",
        "menuForeground",
    };

    // No palette and no elements: every element is black.
    ThemeColors() = default;

    // The colour file is part of the package, so a file that cannot be read, parsed or
    // understood stops the program (after logging "Error parsing color json: %@" when reading or
    // parsing failed).
    static ThemeColors fromFile(const std::filesystem::path& file);
    static ThemeColors fromBytes(std::string_view bytes);

    // The same checks, answered as a value.
    static ThemeColorsResult read(const std::filesystem::path& file);
    static ThemeColorsResult decode(std::string_view bytes);
    // The stop for a refused file: logs the cause, when there is one, and stops the program with
    // the error's message.
    [[noreturn]] static void stop(const ThemeColorsError& error);

    const keystone::ColorPalette& palette() const { return palette_; }
    const Elements& elements() const { return elements_; }

    // The element's colours, or all black when the file does not name it.
    keystone::DynamicColor color(std::string_view elementName) const;

private:
    keystone::ColorPalette palette_;
    Elements elements_;
};

// More than the colours or why not: a refused file may come with a cause to log before the
// stop, and a file that was read may still hold colour texts that did not parse.
struct ThemeColorsResult {
    // The colours, or the program's stop message for a refused file.
    core::Result<ThemeColors> colors;
    // For a file that could not be read or parsed: the error, logged before the stop.
    std::optional<std::string> cause;
    // Colour texts of a file that was read but could not be parsed as written, e.g.
    // "elements.add.light: \"inc\": unknown colour name" (logged in "theme").
    std::vector<std::string> problems;

    // Only when the file was refused.
    ThemeColorsError error() const { return {colors.error(), cause}; }
};

}  // namespace calc
