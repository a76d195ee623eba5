/*
 * Copies a framebuffer rectangle into a tightly packed four-byte RGBA image and flips its rows in
 * place.
 */
#include "platform/render/Readback.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/GlHeaders.h"

namespace render {

scene::Image readFramebufferPixels(const PixelRect& rect) {
    scene::Image image;
    if (rect.isEmpty()) return image;
    image.width = rect.width;
    image.height = rect.height;
    std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(rect.height));
    // Rows of four-byte pixels already meet this alignment, so GL adds no padding and rowBytes
    // stays exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // Bottom-up to top-down.
    for (int row = 0; row < rect.height / 2; ++row) {
        auto top = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        auto bottom =
            image.pixels.begin() + static_cast<std::ptrdiff_t>((rect.height - 1 - row) * rowBytes);
        // With five rows, 0 swaps with 4 and 1 with 3; row 2 stays.
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(rowBytes), bottom);
    }
    return image;
}

}  // namespace render
