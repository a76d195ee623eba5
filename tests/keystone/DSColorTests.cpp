/*
 * Checks the colour palette from both sides: the list of cases with their text names, and the
 * colour that a name or case leads to. Sample entries pin down the order and the values, while
 * loops over the whole list cover the name round trip and the opacity.
 */
#include <gtest/gtest.h>

#include "keystone/DSColor.h"
#include "tests/keystone/ColorTestSupport.h"

namespace keystone {
namespace {

using core::Color;
using test::sameColor;

TEST(DSColor, CasesInDeclarationOrderNamedByTheirRawValue) {
    const auto& cases = DSColor::allCases();
    // Checked first with an assertion, because the fixed indexes below would read past the end of
    // a shorter list.
    ASSERT_EQ(cases.size(), 37u);
    EXPECT_EQ(DSColor::rawValue(cases.front()), "white");
    EXPECT_EQ(DSColor::rawValue(cases[2]), "gray05");
    EXPECT_EQ(DSColor::rawValue(cases[12]), "red10");
    EXPECT_EQ(DSColor::rawValue(cases.back()), "green90");
    // Name to case and back must agree for each entry, which also rules out two cases sharing a
    // name.
    for (DSColor::Palette palette : cases)
        EXPECT_EQ(DSColor::palette(DSColor::rawValue(palette)), palette);
}

TEST(DSColor, Values) {
    struct Case {
        const char* name;
        Color expected;
    };
    const Case cases[] = {
        {"white", Color::rgb255(255, 255, 255)},   {"black", Color::rgb255(0, 0, 0)},
        {"gray05", Color::rgb255(242, 242, 242)},  {"gray50", Color::rgb255(128, 128, 128)},
        {"gray90", Color::rgb255(26, 26, 26)},     {"red50", Color::rgb255(255, 31, 44)},
        {"red90", Color::rgb255(141, 0, 8)},       {"yellow50", Color::rgb255(255, 178, 0)},
        {"yellow90", Color::rgb255(153, 93, 10)},  {"blue70", Color::rgb255(18, 70, 224)},
        {"purple70", Color::rgb255(153, 22, 224)}, {"green10", Color::rgb255(224, 224, 196)},
        {"green90", Color::rgb255(107, 109, 0)},
    };
    for (const Case& c : cases) {
        auto color = DSColor::color(c.name);
        ASSERT_TRUE(color.has_value()) << c.name;
        EXPECT_TRUE(sameColor(*color, c.expected)) << c.name;
    }
}

TEST(DSColor, OnlyGray10IsTranslucent) {
    for (DSColor::Palette palette : DSColor::allCases()) {
        float alpha = DSColor::color(palette).a;
        if (palette == DSColor::Palette::gray10) {
            // The one translucent entry, at about 0.898; the other cases must be exactly opaque.
            EXPECT_FLOAT_EQ(alpha, 229 / 255.0f);
        } else {
            EXPECT_EQ(alpha, 1.0f) << DSColor::rawValue(palette);
        }
    }
}

TEST(DSColor, UnknownNamesHaveNoColour) {
    // Near misses in case, spacing and number show that names are matched exactly.
    for (const char* name : {"", "Gray10", "gray10 ", "gray", "red100", "ink"})
        EXPECT_FALSE(DSColor::color(name).has_value()) << name;
}

TEST(DSColor, FixedControlColours) {
    EXPECT_EQ(DSColor::kWhite, Color::white());
    EXPECT_EQ(DSColor::kBlack, Color::black());
    EXPECT_TRUE(sameColor(DSColor::kWhiteDimmed, {1, 1, 1, 0.4f}));
    EXPECT_TRUE(sameColor(DSColor::kBlackDimmed, {0, 0, 0, 0.4f}));
}

}  // namespace
}  // namespace keystone
