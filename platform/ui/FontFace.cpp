/*
 * Wraps stb_truetype around font data held in memory. fromBytes takes over the bytes, parses them
 * and hands out a numbered face; the other methods query that parsed state without changing it.
 * Metrics stay in font units until multiplied by scaleForSize, and rasterize turns a glyph into an
 * alpha bitmap, either filled or as an outline band.
 */
#include "platform/ui/FontFace.h"

#include <algorithm>
#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace ui {

struct FontFace::Impl {
    // `info` points into this buffer, so the bytes must be in their final place before
    // stbtt_InitFont and must not be changed or resized afterwards.
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
};

FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::fromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    static std::uint64_t nextId = 1;
    if (bytes.size() < 12) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    face->impl_ = std::move(impl);
    face->name_ = std::move(name);
    // Reached only after parsing succeeds, so rejected data uses up no id.
    face->id_ = nextId++;
    stbtt_GetFontVMetrics(&face->impl_->info, &face->ascent_, &face->descent_, &face->lineGap_);
    return face;
}

int FontFace::glyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

double FontFace::scaleForSize(double pointSize) const {
    // Size means the em square, not the ascent-to-descent height. With 1000 units per em, size 20
    // gives 0.02, so an advance of 500 units is 10 points.
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f) * pointSize;
}

int FontFace::advanceWidth(int glyph) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance;
}

int FontFace::kerning(int left, int right) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left, right);
}

GlyphBitmap FontFace::rasterize(int glyph, double pixelSize, double strokeRadius) const {
    GlyphBitmap out;
    float scale = static_cast<float>(scaleForSize(pixelSize));
    // Glyphs without an outline, such as a space, return a bitmap of zero size.
    if (scale <= 0 || stbtt_IsGlyphEmpty(&impl_->info, glyph)) return out;
    if (strokeRadius <= 0) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        out.width = x1 - x0;
        out.height = y1 - y0;
        // The box is relative to the glyph origin with y pointing down, so offsetY is negative for
        // a glyph rising above the baseline.
        out.offsetX = x0;
        out.offsetY = y0;
        if (out.width <= 0 || out.height <= 0) return GlyphBitmap{};
        out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
        stbtt_MakeGlyphBitmap(&impl_->info, out.alpha.data(), out.width, out.height, out.width,
                              scale, scale, glyph);
        return out;
    }
    // The outline band comes from a signed distance field: inside > onEdge.
    const int onEdge = 128;
    // The extra 2 pixels leave room for the soft edge outside the stroke. Radius 2 gives range 4,
    // distScale 32 and padding 4, so a field value of 0 lies 4 pixels outside the outline.
    double range = strokeRadius + 2;
    float distScale = static_cast<float>(onEdge / range);
    int padding = static_cast<int>(std::ceil(range));
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&impl_->info, scale, glyph, padding, static_cast<unsigned char>(onEdge),
                          distScale, &w, &h, &xoff, &yoff);
    if (!sdf) return out;
    out.width = w;
    out.height = h;
    out.offsetX = xoff;
    out.offsetY = yoff;
    out.alpha.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < out.alpha.size(); ++i) {
        double distance = (sdf[i] - onEdge) / static_cast<double>(distScale);
        // Full coverage within the radius, fading over one pixel. With radius 2 and distScale 32,
        // value 128 is on the outline and gives 255; 192 is 2 pixels inside, coverage 0.5, stored
        // as 128; 224 is 3 pixels inside and gives 0.
        double coverage = std::clamp(strokeRadius + 0.5 - std::abs(distance), 0.0, 1.0);
        out.alpha[i] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
    // stb allocated the field, so it is released through stb once the loop has read it.
    stbtt_FreeSDF(sdf, nullptr);
    return out;
}

}  // namespace ui
