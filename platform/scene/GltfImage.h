#pragma once

// Internal: the image decoder the glTF loader hands to tinygltf. PNG and JPEG only, always
// decoded to RGBA8, refusing images larger than GltfLoader's limits before decoding them.

#include <string>

namespace tinygltf {
struct Image;
}

namespace scene::detail {

bool decodeGltfImage(tinygltf::Image* image, int imageIndex, std::string* error,
                     std::string* warning, int requestedWidth, int requestedHeight,
                     const unsigned char* bytes, int size, void* userData);

}  // namespace scene::detail
