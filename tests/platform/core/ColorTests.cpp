#include <gtest/gtest.h>

#include "platform/core/Color.h"

namespace core {
namespace {

// Views, themes and the display list share this type, so the two starting points matter: a
// default-made colour (stored theme colours) is opaque black, transparent is asked for by name.
TEST(Color, DefaultIsOpaqueBlackAndClearIsTransparent) {
    EXPECT_EQ(Color{}, Color::black());
    EXPECT_FALSE(Color{}.isClear());
    EXPECT_EQ(Color::clear(), (Color{0, 0, 0, 0}));
    EXPECT_TRUE(Color::clear().isClear());
    EXPECT_TRUE(Color::white().withAlpha(0).isClear());
    EXPECT_FALSE(Color::white().withAlpha(0.01f).isClear());
}

TEST(Color, NamedMakersAndAlphaChanges) {
    struct Case {
        Color made;
        Color expected;
    };
    const Case cases[] = {
        {Color::rgba(0.1f, 0.2f, 0.3f), {0.1f, 0.2f, 0.3f, 1}},
        {Color::rgba(0.1f, 0.2f, 0.3f, 0.4f), {0.1f, 0.2f, 0.3f, 0.4f}},
        {Color::gray(0.5f), {0.5f, 0.5f, 0.5f, 1}},
        {Color::gray(0.5f, 0.25f), {0.5f, 0.5f, 0.5f, 0.25f}},
        {Color::rgb255(255, 0, 51, 0.5f), {1, 0, 0.2f, 0.5f}},
        {Color::white().withAlpha(0.3f), {1, 1, 1, 0.3f}},
        {Color::rgba(1, 0, 0, 0.5f).multipliedAlpha(0.5f), {1, 0, 0, 0.25f}},
        {Color::clear().multipliedAlpha(2), Color::clear()},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.made.r, c.expected.r);
        EXPECT_FLOAT_EQ(c.made.g, c.expected.g);
        EXPECT_FLOAT_EQ(c.made.b, c.expected.b);
        EXPECT_FLOAT_EQ(c.made.a, c.expected.a);
    }
}

TEST(Color, LerpMixesEveryComponentAlphaIncluded) {
    const Color from = Color::rgba(0, 0.5f, 1, 0);
    const Color to = Color::rgba(1, 0.5f, 0, 1);
    EXPECT_EQ(lerp(from, to, 0), from);
    EXPECT_EQ(lerp(from, to, 1), to);
    EXPECT_EQ(lerp(from, to, 0.25), Color::rgba(0.25f, 0.5f, 0.75f, 0.25f));
}

}  // namespace
}  // namespace core
