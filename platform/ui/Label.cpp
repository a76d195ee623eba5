/*
 * Keeps a label's text, fonts, colours and paragraph style as one attributed string, and measures,
 * lays out and draws it on demand. Setters change that state and end in contentChanged(), which
 * drops the derived results. The const queries then rebuild what they need: effectiveText() adds
 * the label-wide shadow, measure() lays the result out for a width, and layoutInBounds() lays it
 * out for drawing.
 */
#include "platform/ui/Label.h"

#include <cmath>
#include <limits>

#include "platform/ui/DisplayContext.h"

namespace ui {
namespace {

constexpr double kDefaultFontSize = 17;

}  // namespace

Label::Label() : font_(Font::system(kDefaultFontSize)) {
    setUserInteractionEnabled(false);
    content_.paragraph.lineBreakMode = LineBreakMode::byTruncatingTail;
}

Label::Label(std::string text) : Label() {
    setText(std::move(text));
}

TextAttributes Label::defaultAttributes() const {
    TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    return a;
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    isAttributed_ = false;
    // Saved across the assignment, which replaces the whole string, so that alignment and line
    // spacing survive a change of text.
    ParagraphStyle paragraph = content_.paragraph;
    content_ = AttributedString(text_, defaultAttributes());
    content_.paragraph = paragraph;
    contentChanged();
}

void Label::setAttributedText(AttributedString text) {
    content_ = std::move(text);
    text_ = content_.string();
    isAttributed_ = true;
    contentChanged();
}

void Label::setFont(const Font& font) {
    font_ = font;
    for (auto& run : content_.runs)
        run.attributes.font = font;
    contentChanged();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    for (auto& run : content_.runs)
        run.attributes.color = color;
    contentChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    content_.paragraph.alignment = alignment;
    contentChanged();
}

void Label::setNumberOfLines(int lines) {
    // A negative count becomes 0, which means any number of lines.
    numberOfLines_ = std::max(lines, 0);
    contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    contentChanged();
}

void Label::setShadowColor(std::optional<Color> color) {
    shadowColor_ = color;
    contentChanged();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    contentChanged();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    contentChanged();
}

// A setter that skips this leaves old sizes and layouts in use. Changes of bounds need no call, as
// layoutInBounds() compares sizes itself.
void Label::contentChanged() {
    effective_.reset();
    cachedLayout_.reset();
    cachedFit_.reset();
    invalidateIntrinsicContentSize();
}

const AttributedString& Label::effectiveText() const {
    if (!effective_) {
        // The shadow goes on a copy: written into content_, it would count as the run's own, and a
        // later setShadowColor() would no longer replace it.
        effective_ = content_;
        if (shadowColor_) {
            for (auto& run : effective_->runs) {
                if (!run.attributes.shadow) {
                    run.attributes.shadow = TextShadow{*shadowColor_, shadowOffset_, 0};
                }
            }
        }
    }
    return *effective_;
}

TextLayout Label::measure(double width) const {
    TextLayoutOptions options;
    // A width of 0 or less means no limit.
    options.maxWidth = width > 0 ? width : std::numeric_limits<double>::infinity();
    options.numberOfLines = numberOfLines_;
    options.lineBreakMode = lineBreakMode_;
    return layoutText(effectiveText(), options);
}

// Searches by halving. With 240 points measured at maxWidth it tries 120; if that needs more
// lines, 180 is next, otherwise 60. wide holds the starting width or the last one that fitted, so
// the result needs no final check.
double Label::balancedWidth(double maxWidth) const {
    const TextLayout widest = measure(maxWidth);
    double narrow = 0;
    double wide = std::min(maxWidth, std::ceil(widest.size.width));
    // Halving to within half a point is enough for a width a view is laid out at.
    while (wide - narrow > 0.5) {
        const double middle = (narrow + wide) / 2;
        // A word wider than the line is broken or truncated: that does not fit either.
        const TextLayout layout = measure(middle);
        const bool fits = layout.lines.size() <= widest.lines.size() && !layout.isTruncated &&
                          layout.size.width <= middle;
        (fits ? wide : narrow) = middle;
    }
    return wide;
}

Size Label::sizeThatFits(Size size) const {
    if (content_.empty()) return {0, 0};
    // The requested height plays no part in the result, so the width alone is the key.
    if (cachedFit_ && cachedFit_->first == size.width) return cachedFit_->second;
    TextLayout layout = measure(size.width);
    Size fit{std::ceil(layout.size.width), std::ceil(layout.size.height)};
    cachedFit_ = {size.width, fit};
    return fit;
}

Size Label::intrinsicContentSize() const {
    double width = preferredMaxLayoutWidth_;
    // Without a preferred width, a multi-line label wraps at its current width, so its natural
    // size can change after layout. A single-line label keeps 0 and is measured unlimited.
    if (width <= 0 && numberOfLines_ != 1 && bounds().width() > 0) width = bounds().width();
    return sizeThatFits({width, 0});
}

const TextLayout& Label::layoutInBounds() const {
    Size size = bounds().size;
    if (!cachedLayout_ || cachedFor_ != size) {
        TextLayoutOptions options;
        options.maxWidth = size.width;
        options.maxHeight = size.height;
        options.numberOfLines = numberOfLines_;
        options.lineBreakMode = lineBreakMode_;
        cachedLayout_ = layoutText(effectiveText(), options);
        cachedFor_ = size;
    }
    return *cachedLayout_;
}

Point Label::textOrigin() const {
    const TextLayout& layout = layoutInBounds();
    Rect b = bounds();
    // Text 20 points tall in bounds of 44 starts 12 below the top; text taller than the bounds
    // sticks out equally above and below.
    return {b.minX(), b.minY() + (b.height() - layout.size.height) / 2};
}

void Label::drawContent(DisplayContext& context) const {
    if (content_.empty() || bounds().isEmpty()) return;
    context.drawText(layoutInBounds(), effectiveText(), textOrigin());
}

}  // namespace ui
