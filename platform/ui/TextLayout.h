#pragma once

// Lays attributed text out in lines of positioned glyphs, measured in points: characters are
// mapped to glyphs (falling back to the CJK face of the app's language, then a wide-coverage
// face), advanced with the font's kerning
// plus the run's kerning, broken into lines at spaces and hyphens, between Chinese and Japanese
// characters (LineBreaks.h), or anywhere when a word does not fit, limited to a number of lines and
// a height, and truncated at the tail with "…". Line heights follow the fonts, clamped by the
// paragraph's minimum and maximum. Pure computation on fonts; rasterising is the glyph atlas's job.

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/AttributedString.h"

namespace ui {

class FontFace;

struct LaidOutGlyph {
    std::shared_ptr<const FontFace> face;
    double pointSize = 0;
    int glyph = 0;
    // Pen position on the baseline, relative to the top-left of the text box.
    Point position;
    double advance = 0;
    // Index of the run whose attributes apply.
    std::size_t run = 0;
};

struct TextLine {
    std::vector<LaidOutGlyph> glyphs;
    // Without trailing spaces.
    double width = 0;
    double top = 0;
    double height = 0;
    double baseline = 0;
};

struct TextLayoutOptions {
    double maxWidth = std::numeric_limits<double>::infinity();
    double maxHeight = std::numeric_limits<double>::infinity();
    // 0 = as many as needed.
    int numberOfLines = 0;
    // The mode for the last visible line (wrapping otherwise follows words, or characters for
    // byCharWrapping).
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
    // When set, overrides the paragraph's alignment.
    std::optional<TextAlignment> alignment;
};

struct TextLayout {
    std::vector<TextLine> lines;
    // Width of the widest line and height of all lines.
    Size size;
    bool isTruncated = false;
};

TextLayout layoutText(const AttributedString& text, const TextLayoutOptions& options);

// Decodes UTF-8 (invalid bytes become U+FFFD).
std::vector<char32_t> decodeUtf8(const std::string& text);

}  // namespace ui
