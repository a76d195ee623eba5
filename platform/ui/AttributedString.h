#pragma once

// Text with attributes per run (font, colour, kerning, stroke, shadow) and one paragraph style
// (alignment, line spacing, minimum and maximum line height, line breaking). Labels hold one;
// TextLayout turns it into lines of positioned glyphs.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class TextAlignment { natural, left, center, right, justified };

enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

struct TextShadow {
    Color color = Color::black().withAlpha(1.0f / 3);
    Size offset{0, -3};
    // Not drawn blurred; kept for callers that set it.
    double blurRadius = 0;

    friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

struct TextAttributes {
    Font font;
    Color color = Color::black();
    // Extra points after each character.
    double kern = 0;
    // Percent of the font size; positive strokes only, negative fills and strokes.
    double strokeWidth = 0;
    std::optional<Color> strokeColor;
    std::optional<TextShadow> shadow;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    // Extra points between lines.
    double lineSpacing = 0;
    // 0 means no limit.
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextRun {
    std::string text;  // UTF-8
    TextAttributes attributes;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct AttributedString {
    std::vector<TextRun> runs;
    ParagraphStyle paragraph;

    AttributedString() = default;
    AttributedString(std::string text, TextAttributes attributes) {
        runs.push_back({std::move(text), std::move(attributes)});
    }
    AttributedString& append(std::string text, TextAttributes attributes) {
        runs.push_back({std::move(text), std::move(attributes)});
        return *this;
    }
    std::string string() const {
        std::string s;
        for (const auto& run : runs)
            s += run.text;
        return s;
    }
    bool empty() const {
        for (const auto& run : runs) {
            if (!run.text.empty()) return false;
        }
        return true;
    }

    friend bool operator==(const AttributedString&, const AttributedString&) = default;
};

}  // namespace ui
