/*
 * Copies glyph atlas pages into single-channel GL textures and hands out their names by page
 * index. Each copy remembers the version it last uploaded; sync compares that with the atlas,
 * uploads nothing, a rectangle or the whole page, and then marks the page clean. Lookups answer
 * from what the last sync left, so sync comes before drawing, with the GL context current.
 */
#include "platform/render/AtlasTextureCache.h"

#include "platform/ui/GlyphAtlas.h"

namespace render {

void AtlasTextureCache::sync(ui::GlyphAtlas& atlas) {
    if (atlas_ != &atlas) {
        pages_.clear();
        atlas_ = &atlas;
    }
    const auto& source = atlas.pages();
    // Shrinking deletes the textures of pages that are gone; growing adds entries without a
    // texture, which get a whole upload below.
    pages_.resize(source.size());
    bool touched = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const ui::AtlasPage& from = source[i];
        Page& page = pages_[i];
        bool whole = !page.texture || page.width != from.width || page.height != from.height;
        if (!whole && page.version == from.version) continue;
        // Set once, at the first page that needs it. Rows of one-byte pixels need alignment 1: at
        // GL's default of 4, a 5-pixel row would be read as 8 bytes.
        if (!touched) {
            glActiveTexture(GL_TEXTURE0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            touched = true;
        }
        if (whole) {
            page.texture = GlTexture::create();
            page.width = from.width;
            page.height = from.height;
            glBindTexture(GL_TEXTURE_2D, page.texture.get());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, from.width, from.height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, from.alpha.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            glBindTexture(GL_TEXTURE_2D, page.texture.get());
            // The dirty rectangle holds every change since the last markClean; it is enough when
            // this copy already had everything up to then.
            bool rectangleSuffices = page.version >= from.cleanVersion && from.isDirty();
            int x0 = rectangleSuffices ? from.dirtyX0 : 0;
            int y0 = rectangleSuffices ? from.dirtyY0 : 0;
            int x1 = rectangleSuffices ? from.dirtyX1 : from.width;
            int y1 = rectangleSuffices ? from.dirtyY1 : from.height;
            // The data pointer stays at the page's first pixel, and these settings pick the
            // rectangle out of it: with width 256, x0 = 10 and y0 = 3, reading starts at byte 3 *
            // 256 + 10 = 778.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, from.width);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                            from.alpha.data());
            // Unpack settings belong to the context, so leaving them set would skew the next
            // upload, whoever makes it.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        }
        page.version = from.version;
        atlas.markClean(static_cast<int>(i));
    }
    if (touched) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

GLuint AtlasTextureCache::texture(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return 0;
    return pages_[static_cast<std::size_t>(page)].texture.get();
}

}  // namespace render
