/*
 * Turns a font file into coverage masks. Loading keeps the file's bytes in memory, sets up
 * stb_truetype on top of them and measures a capital H, whose height becomes the unit for all
 * scaling. Rendering then walks the text once to lay it out and find its ink, and once more to
 * rasterise each glyph and add it to the mask. The stem width is measured on such a mask, not read
 * from the font.
 */
#include "tools/gen-pictures/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace assetgen::pictures {

// These are defaulted here because destroying the unique_ptr needs the full stbtt_fontinfo, which
// the header only declares. The info points into data_; moving the vector hands over its heap
// buffer, so that pointer stays valid.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

std::optional<Font> Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Font font;
    font.data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font.data_.empty()) return std::nullopt;
    font.info_ = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(font.data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(font.info_.get(), font.data_.data(), offset)) {
        return std::nullopt;
    }
    int x0, y0, x1, y1;
    // Font units grow upwards from the baseline, so y1 is the height of the H. Zero or less is
    // refused because scaleFor divides by it: with 700 units, a cap height of 35 pixels gives a
    // scale of 0.05.
    if (!stbtt_GetCodepointBox(font.info_.get(), 'H', &x0, &y0, &x1, &y1) || y1 <= 0) {
        return std::nullopt;
    }
    font.capHeightUnits_ = y1;
    return font;
}

double Font::scaleFor(double capHeight) const {
    return capHeight / capHeightUnits_;
}

std::vector<float> Font::render(std::string_view text, int width, int height,
                                const Placement& placement) const {
    std::vector<float> coverage(std::size_t(width) * height, 0.0f);
    const float scale = float(scaleFor(placement.capHeight));

    // First pass: pen positions and the ink's horizontal extent, to centre the ink.
    struct Glyph {
        int codepoint;
        double pen;
    };
    std::vector<Glyph> glyphs;
    double pen = 0, inkLeft = 1e9, inkRight = -1e9;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each byte counts as one code point from 0 to 255; the cast keeps bytes above 127 from
        // turning negative.
        int cp = static_cast<unsigned char>(text[i]);
        glyphs.push_back({cp, pen});
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(info_.get(), cp, &x0, &y0, &x1, &y1)) {
            inkLeft = std::min(inkLeft, pen + x0 * scale);
            inkRight = std::max(inkRight, pen + x1 * scale);
        }
        int advance, bearing;
        stbtt_GetCodepointHMetrics(info_.get(), cp, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) {
            pen += scale * stbtt_GetCodepointKernAdvance(info_.get(), cp,
                                                         static_cast<unsigned char>(text[i + 1]));
        }
    }
    // With empty text, or no glyph that has a box, the starting extremes are still crossed and the
    // mask stays blank.
    if (inkRight < inkLeft) return coverage;
    // Ink from 2 to 12 with centerX 50 gives a shift of 43.
    const double shift = placement.centerX - (inkLeft + inkRight) / 2;

    for (const auto& glyph : glyphs) {
        const double x = glyph.pen + shift;
        // The position is split into a whole pixel and a fraction: 10.3 becomes 10 and 0.3. The
        // rasteriser gets the fraction and the paste below adds the whole part, so glyph spacing
        // isn't rounded to pixels.
        const double originX = std::floor(x), originY = std::floor(placement.baseline);
        const float subX = float(x - originX), subY = float(placement.baseline - originY);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(info_.get(), glyph.codepoint, scale, scale, subX, subY,
                                            &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) continue;
        std::vector<unsigned char> bitmap(std::size_t(w) * h, 0);
        stbtt_MakeCodepointBitmapSubpixel(info_.get(), bitmap.data(), w, h, w, scale, scale, subX,
                                          subY, glyph.codepoint);
        for (int gy = 0; gy < h; ++gy) {
            const int py = int(originY) + y0 + gy;
            if (py < 0 || py >= height) continue;
            for (int gx = 0; gx < w; ++gx) {
                const int px = int(originX) + x0 + gx;
                if (px < 0 || px >= width) continue;
                float& c = coverage[std::size_t(py) * width + px];
                // Neighbouring glyphs can share pixels, so their coverage adds up and is capped at
                // 1.
                c = std::min(1.0f, c + bitmap[std::size_t(gy) * w + gx] / 255.0f);
            }
        }
    }
    return coverage;
}

double Font::stemWidth(double capHeight) const {
    // Render "I" and add up the coverage across its middle row.
    const int size = int(std::ceil(capHeight * 2)) + 4;
    // A cap height of 20 gives size 44 and baseline 33, so the letter spans rows 13 to 33 and row
    // 23 crosses its middle.
    auto mask = render("I", size, size, {capHeight, size / 2.0, size * 0.75});
    const int row = int(size * 0.75 - capHeight / 2);
    double sum = 0;
    for (int x = 0; x < size; ++x)
        sum += mask[std::size_t(row) * size + x];
    // Edge pixels count by their fraction: three full and two half-covered pixels make a stem of
    // 4.
    return sum;
}

}  // namespace assetgen::pictures
