/*
 * Implements the rectangle and transform operations that are too long for the header. Rectangles
 * are combined through their min and max edges and rebuilt as origin plus size. Transforms are
 * combined as 3x3 row-vector matrices whose constant last column is left out. Every function
 * returns a new value and leaves its operands alone.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

Rect Rect::intersection(const Rect& other) const {
    double x0 = std::max(minX(), other.minX());
    double y0 = std::max(minY(), other.minY());
    double x1 = std::min(maxX(), other.maxX());
    double y1 = std::min(maxY(), other.maxY());
    // Rectangles that only touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& other) const {
    // An empty rectangle adds nothing, not even its origin; otherwise a default Rect would stretch
    // every union to (0, 0).
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    double x0 = std::min(minX(), other.minX());
    double y0 = std::min(minY(), other.minY());
    double x1 = std::max(maxX(), other.maxX());
    double y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(double radians) {
    double cs = std::cos(radians);
    double sn = std::sin(radians);
    // With y down, a positive angle turns clockwise on screen: a quarter turn takes (1, 0) to (0,
    // 1).
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::concatenating(const AffineTransform& t) const {
    // This transform's translation also passes through t, so order matters: translation by 10 then
    // scale by 2 gives tx = 20, the reverse gives 10.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    double det = a * d - b * c;
    // A determinant near zero means the plane is flattened, as when one axis is scaled by 0, and
    // the divisions below would blow up.
    if (std::abs(det) < 1e-12) return std::nullopt;
    double ia = d / det;
    double ib = -b / det;
    double ic = -c / det;
    double id = a / det;
    // The offset is undone after the linear part: for scale 2 and tx 10, ia is 0.5 and the new tx
    // is -5, so 3 goes to 16 and back to 3.
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because rotation can make any of them the extreme one. A 10 by
    // 10 square turned by 45 degrees gets a box about 14.14 wide.
    Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                       apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ui
