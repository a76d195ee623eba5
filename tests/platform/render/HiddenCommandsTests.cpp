// Which display-list commands the renderer may leave out because an opaque fill drawn later
// covers them: only what is certainly covered, never clips.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/render/HiddenCommands.h"

namespace render::test {
namespace {

const ui::Color kOpaque = ui::Color::rgba(0.2f, 0.3f, 0.4f, 1);

ui::FillRectCommand fill(ui::Rect rect, ui::Color color = kOpaque, double cornerRadius = 0) {
    ui::FillRectCommand c;
    c.rect = rect;
    c.color = color;
    c.cornerRadius = cornerRadius;
    return c;
}

ui::DisplayList list(std::vector<ui::DisplayCommand> commands, double scale = 2) {
    ui::DisplayList l;
    l.size = {100, 100};
    l.scale = scale;
    l.commands = std::move(commands);
    return l;
}

// A small panel in the middle, then whatever covers it.
struct CoverCase {
    std::string name;
    ui::DisplayCommand cover;
    bool panelHidden;
};

class HiddenUnderACover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(HiddenUnderACover, DecidesThePanel) {
    const CoverCase& c = GetParam();
    std::vector<bool> hidden = hiddenCommands(list({fill({40, 40, 20, 20}), c.cover}));
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0], c.panelHidden);
    EXPECT_FALSE(hidden[1]) << "the cover itself is drawn";
}

ui::FillRectCommand gradient(ui::Color bottom) {
    ui::FillRectCommand c = fill({0, 0, 100, 100});
    c.bottomColor = bottom;
    return c;
}

ui::FillRectCommand rotated() {
    ui::FillRectCommand c = fill({-50, -50, 100, 100});
    c.transform = ui::AffineTransform::rotation(std::numbers::pi / 4).translatedBy(50, 50);
    return c;
}

ui::ImageCommand image(ui::Rect dest) {
    ui::ImageCommand c;
    c.dest = dest;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Covers, HiddenUnderACover,
    ::testing::Values(
        CoverCase{"opaqueAllOver", fill({0, 0, 100, 100}), true},
        CoverCase{"translucent", fill({0, 0, 100, 100}, kOpaque.withAlpha(0.99f)), false},
        CoverCase{"opaqueGradient", gradient(ui::Color::white()), true},
        CoverCase{"gradientFadingOut", gradient(ui::Color::white().withAlpha(0.5f)), false},
        CoverCase{"coversPartly", fill({0, 0, 100, 50}), false},
        // The panel's anti-aliased fringe reaches half a pixel beyond it, and so does the
        // cover's own.
        CoverCase{"sameRectangle", fill({40, 40, 20, 20}), false},
        CoverCase{"onePixelMore", fill({39, 39, 22, 22}), true},
        CoverCase{"rotatedCoversNothing", rotated(), false},
        // Its corners are rounded away, but the panel is in the band between them.
        CoverCase{"roundedWithPanelInside", fill({0, 0, 100, 100}, kOpaque, 30), true},
        CoverCase{"roundedBandsNarrowerThanThePanel", fill({30, 30, 40, 40}, kOpaque, 15), false},
        CoverCase{"imagesAreNoCover", image({0, 0, 100, 100}), false}),
    [](const auto& info) { return info.param.name; });

TEST(HiddenCommands, AClippedCoverHidesOnlyInsideItsClip) {
    ui::PushClipCommand clip;
    clip.rect = {0, 0, 100, 50};
    std::vector<bool> hidden = hiddenCommands(list({
        fill({10, 10, 20, 20}),  // under the clipped cover
        fill({10, 70, 20, 20}),  // under the cover but outside its clip
        clip,
        fill({0, 0, 100, 100}),
        ui::PopClipCommand{},
    }));
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, false, false, false}));
}

TEST(HiddenCommands, ClipsStayAndLaterCommandsShow) {
    ui::PushClipCommand clip;
    clip.rect = {10, 10, 30, 30};
    ui::GlyphsCommand text;
    text.quads.push_back({0, 0, 0, 4, 4, {12, 12, 4, 4}});
    std::vector<bool> hidden = hiddenCommands(list({
        clip,
        text,
        ui::PopClipCommand{},
        fill({0, 0, 100, 100}),
        fill({20, 20, 10, 10}, ui::Color::white()),
    }));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, false, false}));
}

TEST(HiddenCommands, WhatItsClipsRemoveEntirelyIsHidden) {
    ui::PushClipCommand clip;
    clip.rect = {0, 0, 10, 10};
    std::vector<bool> hidden =
        hiddenCommands(list({clip, fill({50, 50, 10, 10}), ui::PopClipCommand{}}));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, false}));
}

TEST(HiddenCommands, ACoverUnderARoundedClipKeepsItsCornersOpen) {
    ui::PushClipCommand clip;
    clip.rect = {0, 0, 100, 100};
    clip.cornerRadius = 20;
    std::vector<bool> hidden = hiddenCommands(list({
        fill({2, 2, 6, 6}),      // in the clip's rounded-off corner: still seen
        fill({40, 40, 20, 20}),  // in the middle
        clip,
        fill({0, 0, 100, 100}),
        ui::PopClipCommand{},
    }));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, false, false}));
}

}  // namespace
}  // namespace render::test
