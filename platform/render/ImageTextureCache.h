#pragma once

// GPU copies of ui::Image pixels for the view-tree renderer, keyed by the pixel buffer (image
// variants share one texture) and by whether only the alpha is wanted, and kept while any image
// that was drawn with it is alive. Colours are premultiplied on upload so linear filtering does not
// darken edges. It leaves drawing to its owner and must be used with the owner's context current.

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

// A picture's texture and the pixels of it that are not fully transparent (with a margin for
// filtering), so drawing can leave out the empty rest.
struct ImageTexture {
    GLuint name = 0;
    // Half-open pixel bounds; empty (x0 == x1) when every pixel is transparent.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Bounds of the pixels of a `width` x `height` RGBA picture whose alpha is not zero, grown by
// `margin` pixels and kept inside the picture; all zero when there are none.
ImageTexture visiblePixelBounds(const std::uint8_t* rgba, int width, int height, int margin);

class ImageTextureCache {
public:
    // Filtering and smaller mip levels reach this far beyond the last visible pixel.
    static constexpr int kVisibleMargin = 4;

    // The texture for `image`, uploaded on first use; name 0 (logged once per image) when it
    // cannot be made. With `alphaOnly`, a one-channel texture of the picture's alpha in its red
    // channel (for tinted drawing: a quarter of the memory), kept apart from the full one.
    ImageTexture texture(const std::shared_ptr<const ui::Image>& image, bool alphaOnly = false);
    // Deletes the textures whose images are all gone.
    void releaseUnused();
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        GlTexture texture;
        ImageTexture bounds;
        // Every image drawn with this texture (variants share pixels, not the object).
        std::vector<std::weak_ptr<const ui::Image>> owners;
    };

    // By pixel buffer, times two, plus one for the alpha alone.
    std::unordered_map<std::uint64_t, Entry> entries_;
    GLint maxSize_ = 0;
};

}  // namespace render
