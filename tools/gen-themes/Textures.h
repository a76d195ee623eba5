#pragma once

// The procedural pictures theme materials use as colour textures, drawn from a recipe's two
// colours (display values, 0 to 1) and a seed: wood grain, brushed metal, an opal sheen looked
// up by surface direction, mottled skin, and a soft round glow with transparency. Where the
// pictures are used is Materials' business.

#include "tools/assetgen/Image.h"
#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {

// RGB, or RGBA for "glow".
Image drawTexture(const TextureRecipe& recipe);

}  // namespace assetgen::themes
