// The one place tinygltf's and stb_image's implementations are compiled. stb_image is built
// static (private to this file) so another module decoding pictures with its own copy cannot
// clash with it.

// TINYGLTF_NO_STB_IMAGE and TINYGLTF_NO_STB_IMAGE_WRITE are set for the whole library (CMake), so
// every file including tiny_gltf.h sees the same class layout and defaults.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

#include "platform/scene/GltfImage.h"
#include "platform/scene/GltfLoader.h"

namespace scene::detail {

bool decodeGltfImage(tinygltf::Image* image, int imageIndex, std::string* error,
                     std::string* warning, int requestedWidth, int requestedHeight,
                     const unsigned char* bytes, int size, void* userData) {
    (void)warning;
    (void)requestedWidth;
    (void)requestedHeight;
    auto* budget = static_cast<ImageBudget*>(userData);
    // A picture no texture shows costs nothing.
    if (budget && !budget->usedImages.contains(imageIndex)) return true;
    int width = 0, height = 0, channels = 0;
    if (!bytes || size <= 0 || !stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
        if (error) *error += "unreadable image\n";
        return false;
    }
    if (width <= 0 || height <= 0 || width > GltfLoader::kMaxImageSide ||
        height > GltfLoader::kMaxImageSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >
            GltfLoader::kMaxImagePixels) {
        if (error) *error += "image too large\n";
        return false;
    }
    std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (budget) {
        if (pixelCount > GltfLoader::kMaxScenePixels - budget->pixels) {
            if (error) *error += "images too large for one scene\n";
            return false;
        }
        budget->pixels += pixelCount;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        if (error) *error += "undecodable image\n";
        return false;
    }
    image->width = width;
    image->height = height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace scene::detail
