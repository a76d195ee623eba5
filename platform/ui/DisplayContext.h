#pragma once

// The drawing interface a view gets in drawContent(): it appends commands to the display list
// in the view's own coordinates, with the view's transform and accumulated opacity applied.
// Images with cap insets become nine parts; text layouts become glyph quads from the atlas at
// the list's scale (shadow, then fill, then stroke).

#include <memory>
#include <optional>

#include "platform/ui/DisplayList.h"

namespace ui {

class GlyphAtlas;
class Image;
struct TextLayout;
struct AttributedString;

class DisplayContext {
public:
    DisplayContext(DisplayList& list, GlyphAtlas& atlas);

    double scale() const { return list_.scale; }
    const AffineTransform& transform() const { return transform_; }
    double alpha() const { return alpha_; }
    // Set by the tree walk for each view.
    void setState(const AffineTransform& transform, double alpha) {
        transform_ = transform;
        alpha_ = alpha;
    }

    void fillRect(const Rect& rect, const Color& color, double cornerRadius = 0);
    void strokeRect(const Rect& rect, const Color& color, double lineWidth,
                    double cornerRadius = 0);
    // Vertical gradients: `top` at the rectangle's top edge, `bottom` at its bottom edge.
    void fillRect(const Rect& rect, const Color& top, const Color& bottom, double cornerRadius);
    void strokeRect(const Rect& rect, const Color& top, const Color& bottom, double lineWidth,
                    double cornerRadius);
    // A ring of `lineWidth` centred on a circle.
    void strokeCircle(Point center, double radius, const Color& color, double lineWidth);
    void drawImage(const std::shared_ptr<const Image>& image, const Rect& dest,
                   std::optional<Color> tint = std::nullopt);
    // Text laid out by layoutText, with its top-left at `origin`.
    void drawText(const TextLayout& layout, const AttributedString& text, Point origin);
    void drawViewContent(const View& view, const Rect& rect);
    void pushClip(const Rect& rect, double cornerRadius = 0);
    void popClip();

private:
    void imagePart(const std::shared_ptr<const Image>& image, const Rect& dest, const Rect& source,
                   const std::optional<Color>& tint);

    DisplayList& list_;
    GlyphAtlas& atlas_;
    AffineTransform transform_;
    double alpha_ = 1;
};

// Walks the window's tree with presentation values and returns what to draw. Hidden views,
// views with zero opacity and their subtrees are left out.
DisplayList buildDisplayList(const View& root, double scale);

}  // namespace ui
