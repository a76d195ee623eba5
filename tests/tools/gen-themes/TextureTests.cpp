// The procedural textures: what a stage magnified many times over still shows smoothly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/gen-themes/Textures.h"

namespace assetgen::themes {
namespace {

// Wood grain on a stage is stretched across the screen: a ring that ends in a one-texel jump
// from dark to light shows as a ragged, stair-stepped edge. Neighbouring texels differ by a
// fraction of the light-to-dark range only.
TEST(Textures, WoodGrainHasNoHardEdges) {
    TextureRecipe recipe{.kind = "wood", .light = {1, 1, 1}, .dark = {0, 0, 0}, .seed = 5};
    const Image image = drawTexture(recipe);
    ASSERT_EQ(image.channels, 3);
    int steepest = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 1; x < image.width; ++x)
            steepest =
                std::max(steepest, std::abs(int(image.at(x, y)[0]) - int(image.at(x - 1, y)[0])));
    }
    EXPECT_LT(steepest, 255 / 4);
}

}  // namespace
}  // namespace assetgen::themes
