/*
 * Allocates zeroed pixel buffers, strips alpha and encodes to PNG in memory, with stb_image_write
 * handing its output to a callback.
 */
#include "tools/assetgen/Image.h"

#include <stb_image_write.h>

namespace assetgen {

Image makeImage(int width, int height, int channels) {
    Image image{width, height, channels, {}};
    image.pixels.assign(std::size_t(width) * std::size_t(height) * std::size_t(channels), 0);
    return image;
}

Image withoutAlpha(const Image& image) {
    if (image.channels != 2 && image.channels != 4) return image;
    Image out = makeImage(image.width, image.height, image.channels - 1);
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < out.channels; ++c) {
            // Alpha is the last channel, so copying only the first out.channels values of each
            // pixel drops it.
            out.pixels[i * out.channels + c] = image.pixels[i * image.channels + c];
        }
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    // The encoder gets a bare pointer and trusts the sizes, so the buffer must match them exactly
    // before it is passed on.
    if (image.width <= 0 || image.height <= 0 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() !=
            std::size_t(image.width) * std::size_t(image.height) * std::size_t(image.channels)) {
        return {};
    }
    // The strongest setting of stb's deflate; the filter choice is left to its per-row heuristic,
    // which depends only on the pixels.
    stbi_write_png_compression_level = 9;
    std::vector<std::uint8_t> out;
    // Has no captures, as stb takes a plain function pointer; the output vector travels through
    // the context argument instead.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // The last argument is the row stride in bytes; rows follow each other without padding.
    int ok = stbi_write_png_to_func(append, &out, image.width, image.height, image.channels,
                                    image.pixels.data(), image.width * image.channels);
    if (!ok) return {};
    return out;
}

}  // namespace assetgen
