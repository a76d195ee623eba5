#pragma once

// Luminance contrast between colours, as accessibility guidelines measure legibility: the
// relative luminance of an sRGB colour and the ratio (lighter + 0.05) / (darker + 0.05), from 1
// (no difference) to 21 (black on white). Text wants 4.5 and large shapes 3.

#include "platform/core/Color.h"

namespace core {

// 0 for black to 1 for white; alpha is ignored.
float relativeLuminance(const Color& color);
// Symmetric: the order of the two luminances does not matter.
float contrastRatio(float luminance1, float luminance2);
float contrastRatio(const Color& color1, const Color& color2);
// `color` with its alpha laid over the opaque `background`.
Color composite(const Color& color, const Color& background);

}  // namespace core
