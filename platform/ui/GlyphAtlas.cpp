/*
 * Finds or creates the atlas entry for a glyph. glyph() rounds the request to a cache key; on a
 * miss it rasterises the glyph, has place() reserve a spot on a shelf, copies the pixels there and
 * widens the page's dirty rectangle. The renderer reads the pages and calls markClean() after its
 * upload. Entries are never evicted, so positions once handed out stay correct.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontFace.h"

namespace ui {
namespace {

// Empty pixels to the right of and below each glyph, so that neighbours do not touch when sampled.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

int GlyphAtlas::addPage(int width, int height) {
    AtlasPage page;
    page.width = width;
    page.height = height;
    page.alpha.assign(static_cast<std::size_t>(width) * height, 0);
    pages_.push_back(std::move(page));
    // pageFill_ runs parallel to pages_, so both must grow together.
    pageFill_.push_back(0);
    return static_cast<int>(pages_.size()) - 1;
}

AtlasGlyph GlyphAtlas::place(int width, int height) {
    int w = width + kPadding;
    int h = height + kPadding;
    // A shelf of about the right height with room left.
    for (Shelf& shelf : shelves_) {
        // The upper limit keeps small glyphs from wasting tall shelves: for h = 21 it accepts
        // heights from 21 to 21 + 7 + 2 = 30.
        if (shelf.height >= h && shelf.height <= h + h / 3 + 2 &&
            shelf.x + w <= pages_[shelf.page].width) {
            AtlasGlyph g{shelf.page, shelf.x, shelf.y, width, height, 0, 0};
            shelf.x += w;
            return g;
        }
    }
    // A new shelf on the last page that has room, or a new page (oversized glyphs get their
    // own).
    int page = -1;
    for (int p = 0; p < static_cast<int>(pages_.size()); ++p) {
        // The width test keeps shelves off the extra-wide pages made for oversized glyphs.
        if (pages_[p].width == kPageSize && pageFill_[p] + h <= pages_[p].height &&
            w <= pages_[p].width) {
            page = p;
        }
    }
    if (page < 0) {
        page = addPage(std::max(kPageSize, w), std::max(kPageSize, h));
    }
    // x starts at w because the glyph being placed takes the shelf's first slot.
    Shelf shelf{page, pageFill_[page], h, w};
    pageFill_[page] += h;
    shelves_.push_back(shelf);
    return AtlasGlyph{page, 0, shelf.y, width, height, 0, 0};
}

const AtlasGlyph& GlyphAtlas::glyph(const FontFace& face, int glyphIndex, double pixelSize,
                                    double strokeRadius) {
    // Sizes are counted in quarter pixels: 13.1 becomes 52, which is rasterised as 13.0. Using the
    // rounded size below makes the bitmap independent of which request came first.
    int sizeQ = static_cast<int>(std::lround(pixelSize * 4));
    int strokeQ = static_cast<int>(std::lround(std::max(strokeRadius, 0.0) * 4));
    Key key{face.id(), glyphIndex, sizeQ, strokeQ};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    GlyphBitmap bitmap = face.rasterize(glyphIndex, sizeQ / 4.0, strokeQ / 4.0);
    AtlasGlyph entry;
    // Glyphs without pixels skip the atlas and keep page -1, but are still cached below with their
    // offsets.
    if (bitmap.width > 0 && bitmap.height > 0) {
        entry = place(bitmap.width, bitmap.height);
        // Taken only after place(), which may add a page and so move the elements of pages_.
        AtlasPage& page = pages_[entry.page];
        for (int row = 0; row < bitmap.height; ++row) {
            // Bitmap rows are packed at the bitmap's width and page rows at the page's, so each
            // row is copied separately.
            std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width,
                        bitmap.width,
                        page.alpha.begin() +
                            static_cast<std::ptrdiff_t>(entry.y + row) * page.width + entry.x);
        }
        // A clean page has an all-zero rectangle; merging with it would stretch the dirty area to
        // the page's corner.
        if (!page.isDirty()) {
            page.dirtyX0 = entry.x;
            page.dirtyY0 = entry.y;
            page.dirtyX1 = entry.x + entry.width;
            page.dirtyY1 = entry.y + entry.height;
        } else {
            page.dirtyX0 = std::min(page.dirtyX0, entry.x);
            page.dirtyY0 = std::min(page.dirtyY0, entry.y);
            page.dirtyX1 = std::max(page.dirtyX1, entry.x + entry.width);
            page.dirtyY1 = std::max(page.dirtyY1, entry.y + entry.height);
        }
        ++page.version;
    }
    entry.offsetX = bitmap.offsetX;
    entry.offsetY = bitmap.offsetY;
    // The reference stays valid as the atlas grows, because std::map does not move its elements.
    return glyphs_.emplace(key, entry).first->second;
}

void GlyphAtlas::markClean(int page) {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return;
    AtlasPage& p = pages_[page];
    p.dirtyX0 = p.dirtyY0 = p.dirtyX1 = p.dirtyY1 = 0;
    // Lets a renderer tell whether its copy is recent enough for the dirty rectangle alone.
    p.cleanVersion = p.version;
}

}  // namespace ui
