#pragma once

// Internal: the image decoder the glTF loader hands to tinygltf. PNG and JPEG only, always
// decoded to RGBA8, refusing images larger than GltfLoader's limits before decoding them. Its
// user data is an ImageBudget: pictures no texture uses are left undecoded, and the pixels of
// all decoded pictures together stay within the scene's limit.

#include <cstddef>
#include <set>
#include <string>

namespace tinygltf {
struct Image;
}

namespace scene::detail {

struct ImageBudget {
    // Indices of the images some texture uses.
    std::set<int> usedImages;
    std::size_t pixels = 0;
};

bool decodeGltfImage(tinygltf::Image* image, int imageIndex, std::string* error,
                     std::string* warning, int requestedWidth, int requestedHeight,
                     const unsigned char* bytes, int size, void* userData);

}  // namespace scene::detail
