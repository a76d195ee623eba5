#pragma once

// Signed-distance shapes for drawing pictures: a shape answers, for a point, its distance to
// the outline (negative inside), in the picture's own units (points). Exact distances give
// clean one-pixel anti-aliasing at any scale; the combinations (union, cut, stroke) stay exact
// near the outline, which is all the rasteriser needs.

#include <functional>
#include <vector>

namespace assetgen {

struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
};

double dot(Vec2 a, Vec2 b);
double length(Vec2 v);

using Shape = std::function<double(Vec2)>;

Shape circle(Vec2 center, double radius);
// A stroke from a to b with round caps: every point within `radius` of the segment.
Shape segment(Vec2 a, Vec2 b, double radius);
// A stroke through the points in order, round caps and joins.
Shape polyline(std::vector<Vec2> points, double radius);
// An axis-aligned box with rounded corners (radius 0 for square corners).
Shape roundedBox(Vec2 center, Vec2 halfSize, double cornerRadius);
// A closed polygon (any winding, simple outline).
Shape polygon(std::vector<Vec2> points);
// The part of a circle's outline between two angles (radians, y down so angles turn
// clockwise on screen), stroked with round caps.
Shape arc(Vec2 center, double radius, double fromAngle, double toAngle, double strokeRadius);

Shape unite(Shape a, Shape b);
Shape unite(std::vector<Shape> shapes);
Shape intersect(Shape a, Shape b);
Shape cut(Shape shape, Shape hole);
// The outline of a shape drawn as a line of the given width, centred on the outline.
Shape outline(Shape shape, double width);
// Grows (positive) or shrinks (negative) a shape, rounding its corners.
Shape inflate(Shape shape, double amount);
Shape translate(Shape shape, Vec2 offset);
// Rotation by `angle` radians about `center`.
Shape rotate(Shape shape, Vec2 center, double angle);

}  // namespace assetgen
