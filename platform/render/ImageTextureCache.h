#pragma once

// GPU copies of ui::Image pixels for the view-tree renderer, keyed by the pixel buffer (image
// variants share one texture) and kept while any image that was drawn with it is alive. Colours
// are premultiplied on upload so linear filtering does not darken edges. It leaves drawing to
// its owner and must be used with the owner's context current.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlObjects.h"

namespace ui {
class Image;
}

namespace render {

class ImageTextureCache {
public:
    // The texture for `image`, uploaded on first use; 0 (logged once per image) when it cannot
    // be made.
    GLuint texture(const std::shared_ptr<const ui::Image>& image);
    // Deletes the textures whose images are all gone.
    void releaseUnused();
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        GlTexture texture;
        // Every image drawn with this texture (variants share pixels, not the object).
        std::vector<std::weak_ptr<const ui::Image>> owners;
    };

    std::unordered_map<std::uint64_t, Entry> entries_;
    GLint maxSize_ = 0;
};

}  // namespace render
