/*
 * Turns runs of attributed text into lines of positioned glyphs. layoutText decodes the runs into
 * one flat list of characters that carry face, glyph, advance and line metrics, adds kerning, and
 * has breakLines cut the list into index ranges. It then settles heights and baselines and how
 * many lines show, next the ellipsis and line widths, and last the glyph positions by alignment.
 * The ranges index the flat list, so it must not change once lines are broken.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/FontFace.h"
#include "platform/ui/FontTable.h"
#include "platform/ui/LineBreaks.h"

namespace ui {
namespace {

constexpr char32_t kEllipsis = 0x2026;
// Absorbs rounding in summed advances, so text laid out at exactly its own measured width does not
// wrap.
constexpr double kFitTolerance = 1e-6;

// One decoded character with all that breaking and placing need, so later steps look up no fonts
// except for the ellipsis and empty text. run indexes text.runs; glyph 0 means the face has no
// glyph for it.
struct Char {
    char32_t cp = 0;
    std::size_t run = 0;
    std::shared_ptr<const FontFace> face;
    double pointSize = 0;
    int glyph = 0;
    // In points; holds the bare glyph advance until applyKerning adds to it.
    double advance = 0;
    // Line metrics of the run's font, in points (descent positive).
    double ascent = 0;
    double descent = 0;
    double gap = 0;
    // A phrase mark (zero-width space) stood before this character.
    bool phraseBreakBefore = false;
};

// Needs a non-null face. The face gives descent as a negative number, hence the sign change.
void setLineMetrics(Char& c) {
    double scale = c.face->scaleForSize(c.pointSize);
    c.ascent = c.face->ascent() * scale;
    c.descent = -c.face->descent() * scale;
    c.gap = c.face->lineGap() * scale;
}

// Characters accepted here allow a break after them, may run past the line's width and are not
// counted in it when they end the line.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000;
}

bool isNewline(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

Char makeChar(char32_t cp, std::size_t run, const TextAttributes& attributes) {
    Char c;
    c.cp = cp;
    c.run = run;
    const Font& font = attributes.font;
    c.pointSize = font.pointSize();
    c.face = font.face() ? font.face() : fallbackFace(font.weight());
    if (c.face) setLineMetrics(c);
    // A newline keeps its line metrics but gets no glyph or advance, so an empty line still takes
    // the height of its font.
    if (isNewline(cp)) return c;
    if (c.face) c.glyph = c.face->glyphIndex(cp);
    // Fallbacks are tried in order and the first with a glyph wins. When none has one, the
    // character stays glyph 0 of the run's own face and takes that glyph's advance.
    if (c.glyph == 0) {
        for (const auto& fallback : font.fallbacks()) {
            if (int g = fallback->glyphIndex(cp)) {
                // The line makes room for the face that draws the character, as it would for
                // its own font's.
                c.face = fallback;
                c.glyph = g;
                setLineMetrics(c);
                break;
            }
        }
    }
    if (c.face) c.advance = c.face->advanceWidth(c.glyph) * c.face->scaleForSize(c.pointSize);
    return c;
}

// Adds the font's kerning with the next character and the run's extra kerning.
void applyKerning(std::vector<Char>& chars, const AttributedString& text) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Char& c = chars[i];
        if (isNewline(c.cp)) continue;
        if (i + 1 < chars.size()) {
            const Char& next = chars[i + 1];
            // Kerning pairs belong to a single face and scale with the size, so neighbours that
            // differ in either get none.
            if (next.face == c.face && next.pointSize == c.pointSize && c.face &&
                !isNewline(next.cp)) {
                c.advance +=
                    c.face->kerning(c.glyph, next.glyph) * c.face->scaleForSize(c.pointSize);
            }
        }
        c.advance += text.runs[c.run].attributes.kern;
    }
}

// Half-open range of indices into the character list; newlines lie outside it.
struct LineRange {
    std::size_t start;
    std::size_t end;
    // End of the paragraph the line belongs to (for truncation).
    std::size_t paragraphEnd;
};

// With phrase marks in the text, Chinese and Japanese break only there (and at spaces).
std::vector<LineRange> breakLines(const std::vector<Char>& chars, double maxWidth, bool charWrap,
                                  bool hasPhraseMarks) {
    std::vector<LineRange> lines;
    std::size_t i = 0;
    std::size_t n = chars.size();
    while (true) {
        std::size_t paragraphEnd = i;
        while (paragraphEnd < n && !isNewline(chars[paragraphEnd].cp))
            ++paragraphEnd;
        // An empty paragraph, or wholly empty text, still yields a line, so the result is never
        // empty.
        if (i == paragraphEnd) {
            lines.push_back({i, i, paragraphEnd});
        }
        while (i < paragraphEnd) {
            std::size_t start = i;
            double width = 0;
            std::size_t lastBreak = start;
            while (i < paragraphEnd) {
                const Char& c = chars[i];
                const bool opportunity = hasPhraseMarks
                                             ? c.phraseBreakBefore
                                             : i > start && canBreakBetween(chars[i - 1].cp, c.cp);
                if (i > start && opportunity) lastBreak = i;
                // The first character is taken even if too wide, which guarantees progress at any
                // width, including 0. Spaces never overflow; they hang at the end of the line.
                if (i > start && !isSpace(c.cp) && width + c.advance > maxWidth + kFitTolerance) {
                    break;
                }
                width += c.advance;
                ++i;
                if (isSpace(c.cp) || c.cp == U'-') lastBreak = i;
            }
            std::size_t end = i;
            // Go back to the last break; a word with none is split where it overflowed. With
            // advances of 10 and a width of 45, "ab cde" overflows at "d" (index 4), lastBreak is
            // 3, and the next line starts with "c".
            if (i < paragraphEnd && !charWrap && lastBreak > start) end = lastBreak;
            lines.push_back({start, end, paragraphEnd});
            i = end;
        }
        if (paragraphEnd >= n) break;
        i = paragraphEnd + 1;  // past the newline
        if (i == n) {
            // Text ending in a newline has an empty last line.
            lines.push_back({i, i, i});
            break;
        }
    }
    return lines;
}

}  // namespace

std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end of the text costs one byte, and
        // decoding resumes at the next.
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For E2 80 A6, E2 & 0F gives 2, and the
        // two steps below give 0x80 and then 0x2026.
        char32_t cp = length == 1 ? b : b & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

TextLayout layoutText(const AttributedString& text, const TextLayoutOptions& options) {
    TextLayout layout;
    if (text.runs.empty()) return layout;

    std::vector<Char> chars;
    bool hasPhraseMarks = false;
    // Lives outside the run loop, so a mark at the end of one run applies to the first character
    // of the next.
    bool phraseBreak = false;
    for (std::size_t r = 0; r < text.runs.size(); ++r) {
        for (char32_t cp : decodeUtf8(text.runs[r].text)) {
            // A phrase mark takes no room; it only says where a line may break.
            if (cp == kPhraseMark) {
                hasPhraseMarks = phraseBreak = true;
                continue;
            }
            chars.push_back(makeChar(cp, r, text.runs[r].attributes));
            chars.back().phraseBreakBefore = phraseBreak;
            phraseBreak = false;
        }
    }
    // Must come before breaking, which sums the final advances.
    applyKerning(chars, text);

    double maxWidth = options.maxWidth > 0 ? options.maxWidth : 0;
    bool charWrap = options.lineBreakMode == LineBreakMode::byCharWrapping;
    std::vector<LineRange> ranges = breakLines(chars, maxWidth, charWrap, hasPhraseMarks);

    // Metrics for an empty line: the character at its position, else the last run's font.
    auto metricsAt = [&](std::size_t index) {
        if (index < chars.size()) return chars[index];
        if (!chars.empty()) return chars.back();
        return makeChar(U' ', text.runs.size() - 1, text.runs.back().attributes);
    };

    const ParagraphStyle& paragraph = text.paragraph;
    std::size_t maxLines =
        options.numberOfLines > 0 ? static_cast<std::size_t>(options.numberOfLines) : ranges.size();
    double top = 0;
    std::size_t visible = 0;
    for (std::size_t l = 0; l < ranges.size() && l < maxLines; ++l) {
        const LineRange& range = ranges[l];
        double ascent = 0, descent = 0, gap = 0;
        if (range.start == range.end) {
            Char m = metricsAt(range.start);
            ascent = m.ascent;
            descent = m.descent;
            gap = m.gap;
        }
        for (std::size_t i = range.start; i < range.end; ++i) {
            ascent = std::max(ascent, chars[i].ascent);
            descent = std::max(descent, chars[i].descent);
            gap = std::max(gap, chars[i].gap);
        }
        double natural = ascent + descent + gap;
        double height = natural;
        if (paragraph.minimumLineHeight > 0) height = std::max(height, paragraph.minimumLineHeight);
        // Applied after the minimum, so the maximum wins if the two conflict.
        if (paragraph.maximumLineHeight > 0) height = std::min(height, paragraph.maximumLineHeight);
        double lineTop = l == 0 ? 0 : top + paragraph.lineSpacing;
        // The first line is kept even when it is taller than maxHeight, so at least one line
        // shows.
        if (l > 0 && lineTop + height > options.maxHeight + 0.01) break;
        TextLine line;
        line.top = lineTop;
        line.height = height;
        // Extra or missing height is taken above the glyphs, keeping the descent below.
        line.baseline = lineTop + (height - natural) + ascent;
        layout.lines.push_back(std::move(line));
        top = lineTop + height;
        ++visible;
    }
    layout.isTruncated = visible < ranges.size();

    bool ellipsize =
        layout.isTruncated && (options.lineBreakMode == LineBreakMode::byTruncatingTail ||
                               options.lineBreakMode == LineBreakMode::byTruncatingHead ||
                               options.lineBreakMode == LineBreakMode::byTruncatingMiddle);

    double boxWidth = 0;
    std::vector<std::vector<Char>> lineChars(visible);
    for (std::size_t l = 0; l < visible; ++l) {
        LineRange range = ranges[l];
        std::vector<Char>& out = lineChars[l];
        if (l + 1 == visible && ellipsize) {
            // The rest of the paragraph, cut to leave room for the ellipsis.
            std::size_t runIndex = range.end > range.start      ? chars[range.end - 1].run
                                   : range.start < chars.size() ? chars[range.start].run
                                                                : text.runs.size() - 1;
            const TextAttributes& attributes = text.runs[runIndex].attributes;
            Char ellipsis = makeChar(kEllipsis, runIndex, attributes);
            // The ellipsis is made after applyKerning ran, so its run's kerning is added here.
            ellipsis.advance += attributes.kern;
            double room = maxWidth - ellipsis.advance;
            double w = 0;
            // Reads on past the line's own end: with advances of 10 and a width of 60, "one two
            // three" wraps after "one ", but truncated it becomes "one t…". If nothing fits, the
            // ellipsis stands alone.
            for (std::size_t i = range.start; i < range.paragraphEnd; ++i) {
                if (w + chars[i].advance > room + kFitTolerance) break;
                w += chars[i].advance;
                out.push_back(chars[i]);
            }
            while (!out.empty() && isSpace(out.back().cp))
                out.pop_back();
            out.push_back(ellipsis);
        } else {
            out.assign(chars.begin() + static_cast<std::ptrdiff_t>(range.start),
                       chars.begin() + static_cast<std::ptrdiff_t>(range.end));
        }
        double width = 0;
        std::size_t end = out.size();
        // Trailing spaces are left out of the width, so they don't shift centred or right-aligned
        // text, yet their glyphs are still emitted.
        while (end > 0 && isSpace(out[end - 1].cp))
            --end;
        for (std::size_t i = 0; i < end; ++i)
            width += out[i].advance;
        layout.lines[l].width = width;
        boxWidth = std::max(boxWidth, width);
    }
    layout.size = {boxWidth, top};

    // An unlimited width would give infinite offsets, so lines then align within the widest one.
    // Otherwise positions refer to maxWidth, not to layout.size: a line of 40 in 100 starts at 30
    // centred and at 60 on the right.
    double alignWidth = std::isfinite(maxWidth) ? maxWidth : boxWidth;
    TextAlignment alignment = options.alignment.value_or(paragraph.alignment);
    for (std::size_t l = 0; l < visible; ++l) {
        TextLine& line = layout.lines[l];
        double x = 0;
        if (alignment == TextAlignment::center) x = (alignWidth - line.width) / 2;
        if (alignment == TextAlignment::right) x = alignWidth - line.width;
        for (const Char& c : lineChars[l]) {
            if (!isNewline(c.cp)) {
                line.glyphs.push_back(
                    {c.face, c.pointSize, c.glyph, {x, line.baseline}, c.advance, c.run});
            }
            x += c.advance;
        }
    }
    return layout;
}

}  // namespace ui
