#pragma once

// Rasterised glyphs on CPU pages of 8-bit alpha, packed in shelves. A glyph is cached per
// face, size in pixels and stroke radius, so text drawn at the window's scale (2×, 3×) gets
// bitmaps made for exactly that scale. Pages only grow; each keeps a version and the rectangle
// changed since the renderer last took it, so the renderer uploads only what changed.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace ui {

class FontFace;

struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    // Bumped on every change.
    std::uint64_t version = 0;
    // The version at the last markClean(): a copy taken at or after it needs only the dirty
    // rectangle.
    std::uint64_t cleanVersion = 0;
    // Pixels changed since markClean(); empty when clean.
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
    bool isDirty() const { return dirtyX1 > dirtyX0 && dirtyY1 > dirtyY0; }
};

struct AtlasGlyph {
    int page = -1;  // -1 for glyphs without pixels (spaces)
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Top-left of the bitmap relative to the pen on the baseline, in pixels.
    int offsetX = 0;
    int offsetY = 0;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    // The process's atlas, shared by all windows.
    static GlyphAtlas& shared();

    // The glyph at `pixelSize` pixels per em (rounded to a quarter pixel), filled or as an
    // outline band of `strokeRadius` pixels; rasterised on first use.
    const AtlasGlyph& glyph(const FontFace& face, int glyph, double pixelSize,
                            double strokeRadius = 0);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    // The renderer calls this after uploading a page's dirty rectangle.
    void markClean(int page);
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Shelf {
        int page;
        int y;
        int height;
        int x;
    };
    using Key = std::tuple<std::uint64_t, int, int, int>;

    AtlasGlyph place(int width, int height);
    int addPage(int width, int height);

    std::map<Key, AtlasGlyph> glyphs_;
    std::vector<AtlasPage> pages_;
    std::vector<Shelf> shelves_;
    std::vector<int> pageFill_;  // next free y per page
};

}  // namespace ui
