#pragma once

// An 8-bit image in memory (grey, grey + alpha, RGB or RGBA, rows top to bottom) and its PNG
// encoding. The encoder is stb_image_write's with fixed settings, so equal pixels always give
// equal bytes.

#include <cstdint>
#include <vector>

namespace assetgen {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(int x, int y) {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * channels;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * channels;
    }
};

Image makeImage(int width, int height, int channels);
// The same picture without its alpha channel (grey + alpha to grey, RGBA to RGB), for pictures
// that are opaque anyway and compress better without it.
Image withoutAlpha(const Image& image);

// Empty on failure (an image without pixels or with a bad channel count).
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace assetgen
