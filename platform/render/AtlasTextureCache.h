#pragma once

// GPU copies of the glyph atlas pages (single-channel textures) for the view-tree renderer.
// A page is re-uploaded when its version moved: only the changed rectangle when this cache has
// everything before it, the whole page otherwise (another renderer took the change first). The
// atlas stays the owner of the pixels.

#include <cstdint>
#include <vector>

#include "platform/render/GlObjects.h"

namespace ui {
class GlyphAtlas;
}

namespace render {

class AtlasTextureCache {
public:
    // Brings every page of `atlas` up to date (a different atlas than before starts afresh).
    void sync(ui::GlyphAtlas& atlas);
    // The texture of page `page`; 0 for a page that does not exist.
    GLuint texture(int page) const;
    std::size_t count() const { return pages_.size(); }

private:
    struct Page {
        GlTexture texture;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
    };

    const ui::GlyphAtlas* atlas_ = nullptr;
    std::vector<Page> pages_;
};

}  // namespace render
