#pragma once

// A rectangle of framebuffer pixels in GL's convention: origin at the bottom left, y up, as
// glViewport takes it. Views working in points from the top left convert with the
// framebuffer's height and scale.

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The whole pixels of `viewport` around the span (x0, y0)-(x1, y1), measured from the
// viewport's corner, with `margin` pixels more on every side; empty when that misses it.
inline PixelRect pixelsAround(double x0, double y0, double x1, double y1, const PixelRect& viewport,
                              double margin) {
    auto clampTo = [](double v, int limit) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    int left = clampTo(std::floor(x0 - margin), viewport.width);
    int bottom = clampTo(std::floor(y0 - margin), viewport.height);
    int right = clampTo(std::ceil(x1 + margin), viewport.width);
    int top = clampTo(std::ceil(y1 + margin), viewport.height);
    if (right <= left || top <= bottom) return {};
    return {viewport.x + left, viewport.y + bottom, right - left, top - bottom};
}

// `outer` less `hole`, as up to four rectangles (full-width bands below and above the hole, and
// the pieces left and right of it); all of `outer` when the hole is empty or misses it.
inline std::vector<PixelRect> piecesAround(const PixelRect& outer, const PixelRect& hole) {
    if (outer.isEmpty()) return {};
    const int x0 = std::max(outer.x, hole.x), y0 = std::max(outer.y, hole.y);
    const int x1 = std::min(outer.x + outer.width, hole.x + hole.width);
    const int y1 = std::min(outer.y + outer.height, hole.y + hole.height);
    if (hole.isEmpty() || x1 <= x0 || y1 <= y0) return {outer};
    std::vector<PixelRect> pieces;
    auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) pieces.push_back({x, y, w, h});
    };
    add(outer.x, outer.y, outer.width, y0 - outer.y);
    add(outer.x, y1, outer.width, outer.y + outer.height - y1);
    add(outer.x, y0, x0 - outer.x, y1 - y0);
    add(x1, y0, outer.x + outer.width - x1, y1 - y0);
    return pieces;
}

}  // namespace render
