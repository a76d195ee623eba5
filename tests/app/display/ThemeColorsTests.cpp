/*
 * Checks how a theme's colour file becomes a palette and per-element colours with light, dark and
 * noBackground variants, and how bad files are refused. decode and read answer a result holding
 * either the colours or a stop message, with a cause beside it in some cases; fromBytes and
 * fromFile end the process on the same input. The refused table runs through both decode and
 * fromBytes, so a new row must hold for both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/display/ThemeColors.h"
#include "keystone/DSColor.h"
#include "tests/keystone/ColorTestSupport.h"
#include "tests/support/TempFolder.h"

namespace calc {
namespace {

using core::Color;
using keystone::DynamicColor;
using keystone::test::sameColor;

// The same value as the 'R:18, G:18, B:20' strings in the JSON texts below; change them together.
const Color kInk = Color::rgb255(18, 18, 20);

// A colour file as themes write it: JSON5, comments, unquoted keys, trailing commas.
constexpr const char* kColorFile = R"(// graphite colours
{
  version: 1,  // other keys are ignored
  colors: {
    palette: {
      ink: 'R:18, G:18, B:20',
      accent: "red50, a:0.9",
      alias: 'ink',          // palette entries cannot see each other
      tinted: 'ink, r:1',
    },
    elements: {
      readoutText: {light: 'ink', dark: 'ink, a:0.6', noBackground: 'white',},
      readoutTextHighlighted: {light: 'accent'},
      add: {light: 'R:255, G:0, B:0'},
      equals: {light: 'gray10', note: 'ignored'},
      menuForeground: {light: 'alias', dark: 'red50'},
      custom: {light: 'white'},
    },
  },
})";

TEST(ThemeColors, DecodesAColourFile) {
    ThemeColors colors = ThemeColors::fromBytes(kColorFile);

    ASSERT_EQ(colors.palette().size(), 4u);
    EXPECT_TRUE(sameColor(colors.palette().at("ink"), kInk));
    // The named colour gives red, green and blue, and the "a:0.9" after it replaces only the
    // alpha.
    EXPECT_TRUE(sameColor(colors.palette().at("accent"), Color::rgb255(255, 31, 44, 0.9f)));
    EXPECT_TRUE(sameColor(colors.palette().at("alias"), Color::black()));
    // 'ink' counts as black inside the palette, then r:1 sets red alone, giving 1, 0, 0. Had ink
    // been visible, green would be 18/255, about 0.07. Lowercase r runs from 0 to 1, while
    // uppercase R runs to 255.
    EXPECT_TRUE(sameColor(colors.palette().at("tinted"), {1, 0, 0, 1}));

    DynamicColor readout = colors.color("readoutText");
    EXPECT_TRUE(sameColor(readout.light, kInk));
    EXPECT_TRUE(sameColor(readout.dark, kInk.withAlpha(0.6f)));
    EXPECT_TRUE(sameColor(readout.noBackground, Color::white()));

    // Elements use the theme's palette, which shadows nothing here but sees its entries.
    EXPECT_TRUE(
        sameColor(colors.color("readoutTextHighlighted").light, Color::rgb255(255, 31, 44, 0.9f)));
    EXPECT_TRUE(sameColor(colors.color("add").light, {1, 0, 0, 1}));
    // The palette has no gray10, so the name falls through to the design system's own colours.
    EXPECT_TRUE(sameColor(colors.color("equals").light, *keystone::DSColor::color("gray10")));
    // "alias" resolves to the palette's (black) alias entry, not to ink.
    EXPECT_TRUE(sameColor(colors.color("menuForeground").light, Color::black()));
    EXPECT_TRUE(sameColor(colors.color("menuForeground").dark, Color::rgb255(255, 31, 44)));
    // Names outside the app's list are kept too.
    EXPECT_TRUE(sameColor(colors.color("custom").light, Color::white()));
    // Counts custom along with the five names the app knows, so a dropped element shows up here.
    EXPECT_EQ(colors.elements().size(), 6u);
}

TEST(ThemeColors, MissingVariantsAndElementsAreBlack) {
    ThemeColors colors = ThemeColors::fromBytes(kColorFile);
    DynamicColor add = colors.color("add");
    EXPECT_EQ(add.dark, Color::black());
    EXPECT_EQ(add.noBackground, Color::black());

    const DynamicColor allBlack{Color::black(), Color::black(), Color::black()};
    for (const char* name : {"subtract", "multiply", "divide", "clear", "percentage", "delete",
                             "numberButton", "period", "negate", "outOfRangeText"}) {
        EXPECT_EQ(colors.color(name), allBlack) << name;
    }
    EXPECT_EQ(colors.color("ReadoutText"), allBlack);  // names are exact
    // A default-constructed ThemeColors holds no elements and answers black as well.
    EXPECT_EQ(ThemeColors().color("readoutText"), allBlack);
}

// Pins the count and both ends of the list: adding a name fails here, while swapping two in the
// middle does not.
TEST(ThemeColors, ElementNamesTheAppAsksFor) {
    EXPECT_EQ(ThemeColors::kElementNames.size(), 15u);
    EXPECT_EQ(ThemeColors::kElementNames.front(), "readoutText");
    EXPECT_EQ(ThemeColors::kElementNames.back(), "menuForeground");
}

// An empty section is accepted, unlike a missing one, which the table below expects to be refused.
TEST(ThemeColors, EmptySectionsAreValid) {
    ThemeColorsResult result = ThemeColors::decode("{colors: {palette: {}, elements: {}}}");
    ASSERT_TRUE(result.colors.ok()) << result.colors.error();
    EXPECT_TRUE(result.colors->palette().empty());
    EXPECT_EQ(result.colors->color("add"), DynamicColor{});
}

TEST(ThemeColors, LastDuplicateKeyWins) {
    ThemeColors colors = ThemeColors::fromBytes(
        "{colors: {palette: {ink: 'white', ink: 'R:18, G:18, B:20'},"
        " elements: {add: {light: 'white'}, add: {light: 'ink'}}}}");
    // One check covers both levels: if the first key won in either the palette or the elements,
    // the light colour would come out white.
    EXPECT_TRUE(sameColor(colors.color("add").light, kInk));
}

struct RefusedCase {
    const char* bytes;
    const char* message;
    const char* cause;  // null when nothing is logged before the stop
};

// Rows follow the order of the checks: parsing, the colors section, the palette, then the
// elements. A file with several faults reports the earliest, so the row with a bad ink and no
// elements answers the palette message. One bad entry refuses its whole section, even beside a
// good one. Positions are line:column; the second text has 37 characters, so its end is reported
// at 1:38.
const RefusedCase kRefused[] = {
    {"", "Failed to parse colors.json with error: 1:1: unexpected end of input",
     "1:1: unexpected end of input"},
    {"{colors: {palette: {}, elements: {},}",
     "Failed to parse colors.json with error: 1:38: "
     "unexpected end of input",
     "1:38: unexpected end of input"},
    {"[]", "Failed to parse colors.json", nullptr},
    {"'colors'", "Failed to parse colors.json", nullptr},
    {"{}", "missing colors section", nullptr},
    {"{colors: [], palette: {}, elements: {}}", "missing colors section", nullptr},
    {"{colors: {elements: {}}}", "Invalid palette json", nullptr},
    {"{colors: {palette: null, elements: {}}}", "Invalid palette json", nullptr},
    {"{colors: {palette: {ink: 1}, elements: {}}}", "Invalid palette json", nullptr},
    {"{colors: {palette: {ink: ['R:1']}}}", "Invalid palette json", nullptr},
    {"{colors: {palette: {}}}", "Missing elements section", nullptr},
    {"{colors: {palette: {}, elements: []}}", "Missing elements section", nullptr},
    {"{colors: {palette: {}, elements: {add: 'red50'}}}", "Missing elements section", nullptr},
    {"{colors: {palette: {}, elements: {add: {light: null}}}}", "Missing elements section",
     nullptr},
    {"{colors: {palette: {}, elements: {add: {light: 'red50'}, sub: {dark: 0}}}}",
     "Missing elements section", nullptr},
};

TEST(ThemeColors, RefusedFilesAnswerTheStopMessage) {
    for (const RefusedCase& c : kRefused) {
        ThemeColorsResult result = ThemeColors::decode(c.bytes);
        ASSERT_FALSE(result.colors.ok()) << c.bytes;
        EXPECT_EQ(result.colors.error(), c.message) << c.bytes;
        if (c.cause) {
            EXPECT_EQ(result.cause, c.cause) << c.bytes;
        } else {
            // Text that parses but has the wrong shape leaves the cause unset, not empty.
            EXPECT_FALSE(result.cause.has_value()) << c.bytes;
        }
    }
}

// Matches text literally inside a death test's regular expression.
std::string literal(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Puts a backslash before each regex metacharacter, so "colors.json" becomes
        // "colors\.json" and its dot matches only a dot.
        if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) out += '\\';
        out += ch;
    }
    return out;
}

TEST(ThemeColorsDeathTest, RefusedFilesStopTheProgram) {
    for (const RefusedCase& c : kRefused) {
        std::string expected = literal(c.message);
        // The cause is logged ahead of the stop message, so the pattern wants them in that order.
        // The ".*" is joined on after escaping, which keeps it a wildcard.
        if (c.cause)
            expected =
                literal(std::string("Error parsing color json: ") + c.cause) + ".*" + expected;
        // The statement runs in a child process, so the loop carries on after each stop.
        EXPECT_DEATH(ThemeColors::fromBytes(c.bytes), expected) << c.bytes;
    }
}

class ThemeColorsFile : public testing::Test {
protected:
    ::test::TempFolder temp_;
    // Initialised from temp_, which must therefore stay declared above it.
    std::filesystem::path folder_ = temp_.path();
};

TEST_F(ThemeColorsFile, ReadsTheFileBytes) {
    std::filesystem::path file = folder_ / "graphite-colors.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before fromFile opens it.
    std::ofstream(file, std::ios::binary) << kColorFile;
    ThemeColors colors = ThemeColors::fromFile(file);
    EXPECT_TRUE(sameColor(colors.color("readoutText").light, kInk));
}

TEST_F(ThemeColorsFile, UnreadableFileStopsTheProgram) {
    std::filesystem::path file = folder_ / "missing-colors.json";
    ThemeColorsResult result = ThemeColors::read(file);
    ASSERT_FALSE(result.colors.ok());
    ASSERT_TRUE(result.cause.has_value());
    EXPECT_EQ(*result.cause, "cannot read " + file.string() + ": No such file or directory");
    // A file that cannot be read gets the same message form as one that cannot be parsed, with the
    // read error as the cause.
    EXPECT_EQ(result.colors.error(), "Failed to parse colors.json with error: " + *result.cause);
    // The path is left to the wildcard, since its characters would otherwise need escaping.
    EXPECT_DEATH(ThemeColors::fromFile(file),
                 "Error parsing color json: cannot read .*Failed to parse colors\\.json with "
                 "error: cannot read ");
}

}  // namespace
}  // namespace calc
