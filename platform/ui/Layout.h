#pragma once

// Small helpers for placing views in layoutSubviews with the rules the screens state: pin to
// edges with insets, centre, fixed sizes or fractions of another rectangle, "at most" limits
// and aspect ratios. Priorities become order: apply the preferred size first, then the limits
// that must hold. Example (centred, bottom on a padding view, width 90 % of the screen unless
// that makes it wider than 1.25 × its height):
//
//   Rect r = LayoutRect(screen.width * 0.9, screen.height * 0.45)
//                .widthAtMost(1.25 * screen.height * 0.45)
//                .centerX(container.midX())
//                .bottom(padding.minY())
//                .rect();

#include "platform/ui/Geometry.h"

namespace ui {

// The rectangle inside `container` with the given insets from its edges.
inline Rect pinned(const Rect& container, const EdgeInsets& insets = {}) {
    return container.insetBy(insets);
}

// A rectangle of `size` centred in `container`, moved by an offset.
inline Rect centered(const Rect& container, Size size, Point offset = {}) {
    return Rect::centeredAt(container.center() + offset, size);
}

class LayoutRect {
public:
    LayoutRect(double width, double height) : rect_(0, 0, width, height) {}
    explicit LayoutRect(Size size) : rect_({0, 0}, size) {}

    // Sizes (applied before positions; a later call wins).
    LayoutRect& width(double w) {
        rect_.size.width = w;
        return *this;
    }
    LayoutRect& height(double h) {
        rect_.size.height = h;
        return *this;
    }
    LayoutRect& widthAtMost(double w) {
        if (rect_.size.width > w) rect_.size.width = w;
        return *this;
    }
    LayoutRect& widthAtLeast(double w) {
        if (rect_.size.width < w) rect_.size.width = w;
        return *this;
    }
    LayoutRect& heightAtMost(double h) {
        if (rect_.size.height > h) rect_.size.height = h;
        return *this;
    }
    LayoutRect& heightAtLeast(double h) {
        if (rect_.size.height < h) rect_.size.height = h;
        return *this;
    }
    // width = ratio × height, from the current height.
    LayoutRect& aspect(double widthOverHeight) {
        rect_.size.width = rect_.size.height * widthOverHeight;
        return *this;
    }

    // Positions: each sets the named anchor and keeps the size.
    LayoutRect& left(double x) {
        rect_.origin.x = x;
        return *this;
    }
    LayoutRect& right(double x) {
        rect_.origin.x = x - rect_.size.width;
        return *this;
    }
    LayoutRect& top(double y) {
        rect_.origin.y = y;
        return *this;
    }
    LayoutRect& bottom(double y) {
        rect_.origin.y = y - rect_.size.height;
        return *this;
    }
    LayoutRect& centerX(double x) {
        rect_.origin.x = x - rect_.size.width / 2;
        return *this;
    }
    LayoutRect& centerY(double y) {
        rect_.origin.y = y - rect_.size.height / 2;
        return *this;
    }
    // Limits on edges: move left (or right) until the edge holds.
    LayoutRect& rightAtMost(double x) {
        if (rect_.maxX() > x) rect_.origin.x = x - rect_.size.width;
        return *this;
    }
    LayoutRect& leftAtLeast(double x) {
        if (rect_.minX() < x) rect_.origin.x = x;
        return *this;
    }
    LayoutRect& bottomAtMost(double y) {
        if (rect_.maxY() > y) rect_.origin.y = y - rect_.size.height;
        return *this;
    }
    LayoutRect& topAtLeast(double y) {
        if (rect_.minY() < y) rect_.origin.y = y;
        return *this;
    }

    Rect rect() const { return rect_; }
    operator Rect() const { return rect_; }

private:
    Rect rect_;
};

}  // namespace ui
