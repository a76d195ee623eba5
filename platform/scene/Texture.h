#pragma once

// Pictures used by materials and the background. An Image is pixel data (RGBA, 8 bits per
// channel, rows top to bottom), held decoded or made on demand; a Texture is an image with how it
// is sampled. Both are shared by identity: the renderer uploads each once and keys its cache by
// the object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scene {

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    // width * height * 4 bytes; empty for a picture kept encoded (below).
    std::vector<std::uint8_t> pixels;
    // For a picture kept encoded: makes its pixels (width * height * 4 bytes; anything else
    // when it cannot) whenever they are needed, which for a texture is once, at its upload. The
    // decoded copy then lives no longer than the upload.
    std::function<std::vector<std::uint8_t>()> decode;

    bool hasPixels() const {
        return pixels.size() ==
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};
using ImagePtr = std::shared_ptr<const Image>;

enum class WrapMode { repeat, clampToEdge, mirroredRepeat };
enum class FilterMode { nearest, linear };

struct Texture {
    ImagePtr image;
    WrapMode wrapS = WrapMode::repeat;
    WrapMode wrapT = WrapMode::repeat;
    FilterMode magnification = FilterMode::linear;
    FilterMode minification = FilterMode::linear;
    bool usesMipmaps = true;

    static std::shared_ptr<Texture> make(ImagePtr image) {
        auto texture = std::make_shared<Texture>();
        texture->image = std::move(image);
        return texture;
    }
};
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace scene
