/*
 * Pins down how ColorUtils reads a colour text: it is split at commas, and each part is either a
 * channel assignment such as "r:0.5" or a colour name. Names are looked up in the given palette
 * first and then in the design system, and they set the base colour that assignments override. The
 * table runs with a fixed theme palette; the other tests cover reading without one, the variants
 * of a dynamic colour, and the number and trimming helpers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keystone/ColorUtils.h"
#include "keystone/DSColor.h"
#include "tests/keystone/ColorTestSupport.h"

namespace keystone {
namespace {

using core::Color;
using test::sameColor;

const Color kInk = Color::rgb255(18, 18, 20);

// The parser takes the palette by address, so it is a static that outlives each call.
const ColorPalette& themePalette() {
    static const ColorPalette palette = {
        {"ink", kInk},
        {"red50", Color{0, 0, 1, 1}},  // shadows the design system's red50
        {"with space", Color{0, 1, 0, 1}},
    };
    return palette;
}

// An empty optional stands for no text at all, a separate case from an empty text.
struct TextCase {
    std::optional<std::string> text;
    Color expected;
};

class ColorText : public testing::TestWithParam<TextCase> {};

TEST_P(ColorText, WithThemePalette) {
    const TextCase& c = GetParam();
    Color actual = ColorUtils::parseColor(c.text, &themePalette());
    EXPECT_TRUE(sameColor(actual, c.expected)) << (c.text ? "\"" + *c.text + "\"" : "no text");
}

// What remains when no name is found and no channel is set: zero colour channels with full alpha.
const Color kOpaqueBlack{0, 0, 0, 1};

// Upper-case channels are divided by 255 and lower-case ones are taken as they are, so "A:127.5"
// and "a:0.5" mean the same. The last assignment to a channel wins, whatever the case of its
// letter. Assignments are kept apart from the base colour: in "a:0.5, ink" the unknown name gives
// black, but the alpha of 0.5 survives.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorText,
    testing::Values(
        // Channel assignments, out of 255 and 0 to 1.
        TextCase{"R:255, G:0, B:0", {1, 0, 0, 1}},
        TextCase{"r:1, g:0, b:0, a:0.5", {1, 0, 0, 0.5f}}, TextCase{"R:18,G:18,B:20", kInk},
        TextCase{"A:127.5", {0, 0, 0, 0.5f}}, TextCase{"r:0.2, r:0.8", {0.8f, 0, 0, 1}},
        TextCase{"R:255, r:0.5", {0.5f, 0, 0, 1}},
        TextCase{"r:.5, g:5., b:1e-1", {0.5f, 5, 0.1f, 1}},  // values are not clamped
        TextCase{"r:-0.25", {-0.25f, 0, 0, 1}},
        TextCase{"  r:0.5 \n", {0.5f, 0, 0, 1}},     // the component is trimmed
        TextCase{"r:\t0.5", {0.5f, 0, 0, 1}},        // and so is the value
        TextCase{"\xC2\xA0r:0.5", {0.5f, 0, 0, 1}},  // no-break space is white space too
        TextCase{"r::0.5", {0.5f, 0, 0, 1}},         // empty parts do not count
        // Not assignments: taken as names, which are not found.
        TextCase{"r :0.5", kOpaqueBlack}, TextCase{"x:0.5", kOpaqueBlack},
        TextCase{"rr:0.5", kOpaqueBlack}, TextCase{"r:", kOpaqueBlack},
        TextCase{":0.5", kOpaqueBlack}, TextCase{"r:0.5:1", kOpaqueBlack},
        TextCase{"r:abc", kOpaqueBlack}, TextCase{"r:+0.5", kOpaqueBlack},
        TextCase{"r:0,5", {0, 0, 0, 1}},  // "r:0" then the unknown name "5"
        // Names: palette first, then the design system; exactly as written.
        TextCase{"ink", kInk}, TextCase{"ink, a:0.5", kInk.withAlpha(0.5f)},
        TextCase{"a:0.5, ink", {0, 0, 0, 0.5f}},  // " ink" is not "ink"
        TextCase{"ink,unknown", kOpaqueBlack},    // an unknown later name clears the base
        TextCase{"ink, ", kOpaqueBlack},          // so does a blank one
        TextCase{"unknown,ink", kInk}, TextCase{"ink,gray50", Color::rgb255(128, 128, 128)},
        TextCase{"gray10", Color::rgb255(229, 229, 229, 229 / 255.0f)},
        TextCase{"gray10,a:1", Color::rgb255(229, 229, 229)}, TextCase{"red50", {0, 0, 1, 1}},
        TextCase{"with space", {0, 1, 0, 1}}, TextCase{"Ink", kOpaqueBlack},
        TextCase{"ink\n", kOpaqueBlack},
        // Nothing to read.
        TextCase{std::nullopt, Color::black()}, TextCase{"", kOpaqueBlack},
        TextCase{",,,", kOpaqueBlack}, TextCase{",ink,,", kInk}));

// The same name gives another colour here: red50 is the design system's red, where the theme
// palette made it blue.
TEST(ColorUtils, WithoutPaletteOnlyDesignSystemNames) {
    EXPECT_TRUE(sameColor(ColorUtils::parseColor("ink"), kOpaqueBlack));
    EXPECT_TRUE(
        sameColor(ColorUtils::parseColor("red50, a:0.5"), Color::rgb255(255, 31, 44, 0.5f)));
    EXPECT_TRUE(sameColor(ColorUtils::parseColor("R:255", nullptr), {1, 0, 0, 1}));
}

// A variant that is absent becomes black and is not filled in from the light one. Keys are matched
// exactly, so "Light" is ignored and the result equals a default DynamicColor.
TEST(ColorUtils, DynamicColorParsesEachVariantWithThePalette) {
    DynamicColor all = ColorUtils::parseDynamicColor(
        {{"light", "ink"}, {"dark", "ink, a:0.6"}, {"noBackground", "white"}}, &themePalette());
    EXPECT_TRUE(sameColor(all.light, kInk));
    EXPECT_TRUE(sameColor(all.dark, kInk.withAlpha(0.6f)));
    EXPECT_TRUE(sameColor(all.noBackground, Color::white()));

    DynamicColor lightOnly = ColorUtils::parseDynamicColor({{"light", "red50"}}, &themePalette());
    EXPECT_TRUE(sameColor(lightOnly.light, {0, 0, 1, 1}));
    EXPECT_EQ(lightOnly.dark, Color::black());
    EXPECT_EQ(lightOnly.noBackground, Color::black());

    EXPECT_EQ(ColorUtils::parseDynamicColor({{"Light", "white"}}, nullptr), DynamicColor{});
}

// The whole text must be a number, and {} marks one that is refused. A plus sign is accepted only
// in the exponent. Spaces at the ends are refused too, so a channel value has to be trimmed before
// it gets here.
TEST(ColorUtils, NumbersInEnUsDecimalNotation) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0},        {"255", 255}, {"0.5", 0.5},  {".5", 0.5},  {"5.", 5},     {"-0.25", -0.25},
        {"1e-3", 0.001}, {"2E2", 200}, {"1e+1", 10},  {"", {}},     {".", {}},     {"-", {}},
        {"+1", {}},      {"1,5", {}},  {"1 000", {}}, {"0x10", {}}, {"1e", {}},    {"e1", {}},
        {"NaN", {}},     {"inf", {}},  {" 1", {}},    {"1 ", {}},   {"1.2.3", {}}, {"--1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorUtils::parseNumber(c.text), c.value) << "\"" << c.text << "\"";
}

// Spaces inside the text stay, and a two-byte letter next to trimmed space must keep both its
// bytes.
TEST(ColorUtils, TrimDropsUnicodeWhiteSpaceAndLineBreaksAtBothEnds) {
    EXPECT_EQ(ColorUtils::trim(" \t\r\n a b \v\f"), "a b");
    EXPECT_EQ(ColorUtils::trim("\xE2\x80\xA8\xE3\x80\x80x\xC2\x85\xE2\x80\x8A"), "x");
    EXPECT_EQ(ColorUtils::trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // zero width space stays
    EXPECT_EQ(ColorUtils::trim("  "), "");
    EXPECT_EQ(ColorUtils::trim("\xC3\xA9 "), "\xC3\xA9");
    EXPECT_EQ(ColorUtils::trim(" \x80"), "\x80");  // a stray byte ends the trimming
}

}  // namespace
}  // namespace keystone
