#pragma once

// One loaded font file (TrueType or CFF OpenType) read with stb_truetype: glyph lookup,
// metrics and kerning in font units, and rasterisation of single glyphs into alpha bitmaps
// (filled, or as an outline band for stroked text). Shared and immutable once loaded; sizes
// and attributes are the Font's and the text layout's business.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Top-left of the bitmap relative to the pen position on the baseline, in pixels (y down).
    int offsetX = 0;
    int offsetY = 0;
    std::vector<std::uint8_t> alpha;
};

class FontFace {
public:
    // Null when the bytes are not a font stb_truetype can read.
    static std::shared_ptr<FontFace> fromBytes(std::vector<std::uint8_t> bytes, std::string name);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    // Unique per loaded face, for caches.
    std::uint64_t id() const { return id_; }

    // 0 when the font has no glyph for the character.
    int glyphIndex(char32_t codepoint) const;

    // Points per font unit at a size (the size is the em square).
    double scaleForSize(double pointSize) const;
    int ascent() const { return ascent_; }
    // Negative, below the baseline.
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    int advanceWidth(int glyph) const;
    int kerning(int left, int right) const;

    // The glyph at `pixelSize` pixels per em: filled when strokeRadius is 0, otherwise the band
    // of strokeRadius pixels on both sides of the outline.
    GlyphBitmap rasterize(int glyph, double pixelSize, double strokeRadius) const;

private:
    struct Impl;
    FontFace() = default;

    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::uint64_t id_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

}  // namespace ui
