#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace render {

// One level of a texture's mip chain: tightly packed RGBA8 rows.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The levels below a picture of `width` x `height` RGBA8 pixels, each half the one above (sides
// rounded down, at least 1) down to 1 x 1, every pixel the mean of the pixels it covers. sRGB
// pictures are averaged as light, not as stored numbers. Empty for a 1 x 1 picture or when the
// pixels do not match the size.
std::vector<MipLevel> makeMipChain(int width, int height, std::span<const std::uint8_t> rgba,
                                   bool isSrgb);

// Whether every pixel of tightly packed RGBA8 pixels is grey (red = green = blue) and opaque.
bool isOpaqueGrey(std::span<const std::uint8_t> rgba);

// Uploads `rgba` as level 0 of the bound GL_TEXTURE_2D and its mip chain as the other levels.
// Made on the processor: a driver's own mipmap generation compiles shaders first, which on a
// software rasteriser costs more than the averaging. An opaque grey picture is kept in one
// channel, read as (v, v, v, 1), except in WebGL (no swizzles) and for sRGB pictures where the GL
// has no one-channel sRGB format.
void uploadWithMipmaps(int width, int height, std::span<const std::uint8_t> rgba, bool isSrgb);

// Uploads the alpha of `rgba` alone, in the red channel of a one-channel texture, with its mip
// chain: a quarter of the texels' size, for pictures drawn only as masks.
void uploadAlphaWithMipmaps(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace render
