/*
 * Checks the colour arithmetic behind readable text: relative luminance, the contrast ratio built
 * on it, and the blending of a translucent colour with its background.
 */
#include <gtest/gtest.h>

#include "platform/core/Contrast.h"

namespace core {
namespace {

TEST(Contrast, MatchesTheAccessibilityGuidelinesFigures) {
    struct Case {
        Color first;
        Color second;
        float ratio;
    };
    // Figures from the guidelines' own examples and common checker tools.
    const Case cases[] = {
        {Color::black(), Color::white(), 21.0f},
        {Color::white(), Color::white(), 1.0f},
        {Color::rgb255(0x76, 0x76, 0x76), Color::white(), 4.54f},  // lightest grey passing 4.5
        {Color::rgb255(0x77, 0x77, 0x77), Color::white(), 4.48f},
        {Color::rgb255(255, 0, 0), Color::white(), 4.0f},
        {Color::rgb255(0, 0, 255), Color::black(), 2.44f},
    };
    for (const Case& c : cases) {
        // The ratio is (lighter + 0.05) / (darker + 0.05) in luminance: white on black gives 1.05
        // / 0.05 = 21, and equal colours give 1.
        EXPECT_NEAR(contrastRatio(c.first, c.second), c.ratio, 0.01f)
            << c.first.r << "," << c.first.g << "," << c.first.b;
        // The lighter colour goes on top of the fraction whichever argument it is, so order must
        // not matter.
        EXPECT_FLOAT_EQ(contrastRatio(c.first, c.second), contrastRatio(c.second, c.first));
    }
}

TEST(Contrast, LuminanceWeighsGreenMostAndClampsOutOfRangeValues) {
    EXPECT_GT(relativeLuminance({0, 1, 0, 1}), relativeLuminance({1, 0, 0, 1}));
    EXPECT_GT(relativeLuminance({1, 0, 0, 1}), relativeLuminance({0, 0, 1, 1}));
    // Components are limited to the range 0 to 1 first, so 2 counts as full white and -1 as black.
    EXPECT_FLOAT_EQ(relativeLuminance({2, 2, 2, 1}), 1.0f);
    EXPECT_FLOAT_EQ(relativeLuminance({-1, -1, -1, 1}), 0.0f);
}

TEST(Contrast, CompositeLaysATranslucentColourOverItsBackground) {
    // Each channel is 1 × 0.5 + 0 × 0.5 = 0.5, and the result is opaque because the background is.
    const Color half = composite({1, 1, 1, 0.5f}, Color::black());
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
    EXPECT_EQ(composite({0.2f, 0.4f, 0.6f, 1}, Color::white()), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(composite({0.2f, 0.4f, 0.6f, 0}, Color::white()), Color::white());
}

}  // namespace
}  // namespace core
