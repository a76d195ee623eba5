#pragma once

// A view that shows text: plain text in a font and colour, or attributed text with runs
// (kerning, stroke, shadow) and a paragraph style (line spacing, maximum line height). It wraps
// words over numberOfLines lines (0 = any), truncates the last one with "…", centres the text
// vertically in its bounds and measures itself for layout. It takes no touches by default.

#include <optional>
#include <string>
#include <utility>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace ui {

class Label : public View {
public:
    Label();
    explicit Label(std::string text);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Setting attributed text takes its alignment; setting font, colour or alignment afterwards
    // applies to all of its runs.
    const AttributedString& attributedText() const { return content_; }
    void setAttributedText(AttributedString text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return content_.paragraph.alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // A plain shadow under the text (no blur); offset in points, y down.
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    // Width at which a multi-line label wraps when measuring its intrinsic size.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    // The narrowest width up to `maxWidth` at which the text takes no more lines than at
    // `maxWidth`: wrapped there, its lines come out about equally long instead of leaving one
    // word alone on the last.
    double balancedWidth(double maxWidth) const;
    void drawContent(DisplayContext& context) const override;

    // The text as laid out in the current bounds, and where its box sits in them.
    const TextLayout& layoutInBounds() const;
    Point textOrigin() const;

private:
    void contentChanged();
    TextAttributes defaultAttributes() const;
    TextLayout measure(double width) const;
    // The runs with the label-wide shadow applied where a run has none.
    const AttributedString& effectiveText() const;

    std::string text_;
    AttributedString content_;
    bool isAttributed_ = false;
    Font font_;
    Color textColor_ = Color::black();
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    double preferredMaxLayoutWidth_ = 0;

    mutable std::optional<AttributedString> effective_;
    mutable std::optional<TextLayout> cachedLayout_;
    mutable Size cachedFor_;
    // The last sizeThatFits answer and the width it was asked for: stacks of labels ask again
    // on every layout.
    mutable std::optional<std::pair<double, Size>> cachedFit_;
};

}  // namespace ui
