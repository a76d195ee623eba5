#pragma once

// A rectangle of framebuffer pixels in GL's convention: origin at the bottom left, y up, as
// glViewport takes it. Views working in points from the top left convert with the
// framebuffer's height and scale.

#include <algorithm>
#include <cmath>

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

}  // namespace render
