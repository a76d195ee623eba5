#pragma once

// The measurements of theme-contrast on pictures (RGBA, rows top to bottom), kept apart from
// rendering so they can be checked on small made-up pictures.

#include <optional>

#include "platform/core/Color.h"
#include "platform/scene/Texture.h"
#include "platform/ui/Geometry.h"

namespace calc::cli {

// The median, over the pixels `mask` marks (luminance of at least half), of the contrast
// between `withRow` and `withoutRow` at that pixel; none when the mask marks nothing. The three
// pictures must have the same size.
std::optional<float> medianRowContrast(const scene::Image& withoutRow, const scene::Image& withRow,
                                       const scene::Image& mask);

// The colour of median luminance among the pixels of `rect` (in pixels, cut to the picture);
// black for an empty rectangle.
core::Color medianColor(const scene::Image& image, const ui::Rect& rect);

// How a glyph of `glyph`'s colour (its alpha laid over the background) stands out from an
// opaque `background`.
float glyphContrast(const core::Color& glyph, const core::Color& background);

}  // namespace calc::cli
