/*
 * Turns an RGBA image into PNG bytes in memory with stb_image_write; writePng() then stores them
 * in a file. Encoding comes first, so an image that cannot be encoded leaves an existing file
 * untouched.
 */
#include "platform/render/PngWriter.h"

#include <fstream>
#include <limits>

// Static, so another module with its own copy of the encoder cannot clash with this one.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "platform/render/RenderLog.h"

namespace render {

std::optional<std::vector<std::uint8_t>> encodePng(const scene::Image& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // The encoder counts in int, so the pixel count is limited to INT_MAX / 4. That keeps the
    // whole image's bytes, and with them the row length of width * 4, within int.
    if (image.pixels.size() != expected ||
        expected / 4 > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            auto* begin = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    if (!ok) return std::nullopt;
    return out;
}

bool writePng(const std::filesystem::path& path, const scene::Image& image) {
    auto bytes = encodePng(image);
    if (!bytes) {
        renderLog().error("Cannot encode a %dx%d image as PNG", image.width, image.height);
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    // Closing flushes what is still buffered, so the check after it catches a failed open, write
    // or flush alike.
    file.close();
    if (!file) {
        renderLog().error("Cannot write %{public}@", path.string());
        return false;
    }
    return true;
}

}  // namespace render
