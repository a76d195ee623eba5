#pragma once

// A box of framebuffer pixels with the origin at the top left, as the display list's points:
// x0, y0 inclusive, x1, y1 exclusive.

#include <algorithm>

namespace render {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelBox intersection(const PixelBox& o) const {
        PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.isEmpty() ? PixelBox{} : r;
    }
    // The smallest box holding both (an empty box adds nothing).
    PixelBox united(const PixelBox& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool contains(const PixelBox& o) const {
        return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
    }
    PixelBox outset(int by) const {
        return isEmpty() ? PixelBox{} : PixelBox{x0 - by, y0 - by, x1 + by, y1 + by};
    }
    bool operator==(const PixelBox&) const = default;
};

}  // namespace render
