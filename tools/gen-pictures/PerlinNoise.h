#pragma once

// Tileable fractal Perlin noise as a grey picture: every octave's lattice repeats exactly once
// across the picture, so its left edge continues its right edge and its top its bottom, and
// the texture can be repeated over a surface without seams.

#include <cstdint>

#include "tools/assetgen/Image.h"

namespace assetgen::pictures {

// `size` pixels square (a multiple of 256), values spread over the grey range 64 to 255 so
// that as a multiply texture it darkens gently and never to black.
Image tileableNoise(int size, std::uint64_t seed);

}  // namespace assetgen::pictures
