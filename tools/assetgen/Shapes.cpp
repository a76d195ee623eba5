/*
 * Builds shapes as closures: the primitives capture their numbers, and the combining functions
 * capture other shapes, so a finished picture is a tree of calls that is walked again for each
 * point asked. Everything is captured by value, so a shape outlives the arguments it was made
 * from.
 */
#include "tools/assetgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
double length(Vec2 v) {
    return std::sqrt(dot(v, v));
}

namespace {

// Finds the nearest point of the segment by projecting p and clamping to the ends. For a = (0, 0),
// b = (10, 0) and p = (13, 4), h is cut from 1.3 to 1 and the distance is 5. A segment without
// length counts as the point a.
double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    double len2 = dot(ba, ba);
    double h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
    return length(pa - ba * h);
}

}  // namespace

Shape circle(Vec2 center, double radius) {
    return [=](Vec2 p) { return length(p - center) - radius; };
}

Shape segment(Vec2 a, Vec2 b, double radius) {
    return [=](Vec2 p) { return segmentDistance(p, a, b) - radius; };
}

Shape polyline(std::vector<Vec2> points, double radius) {
    return [points = std::move(points), radius](Vec2 p) {
        // A single point becomes a round dot. An empty list stays at 1e9, far outside everywhere,
        // so it draws nothing.
        double d = points.size() == 1 ? length(p - points[0]) : 1e9;
        for (std::size_t i = 1; i < points.size(); ++i) {
            d = std::min(d, segmentDistance(p, points[i - 1], points[i]));
        }
        return d - radius;
    };
}

Shape roundedBox(Vec2 center, Vec2 halfSize, double cornerRadius) {
    return [=](Vec2 p) {
        // The abs folds all four corners into one. With half size (10, 5), corner radius 2 and p
        // 12 to the right of the centre, q is (4, -3) and the distance 4 + 0 - 2 = 2.
        Vec2 q{std::abs(p.x - center.x) - halfSize.x + cornerRadius,
               std::abs(p.y - center.y) - halfSize.y + cornerRadius};
        Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0) - cornerRadius;
    };
}

Shape polygon(std::vector<Vec2> points) {
    return [v = std::move(points)](Vec2 p) {
        // Needs at least one point. Squared distances are compared in the loop and the root is
        // taken once at the end.
        double d = dot(p - v[0], p - v[0]);
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            // Neighbouring points, the last and first included, must differ, because the edge's
            // squared length is the divisor.
            double h = std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
            Vec2 b = w - e * h;
            d = std::min(d, dot(b, b));
            // Crossing count of a ray to the right of p.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
                // Horizontal edges never get here: both ends give the same answer to y > p.y, so
                // the division by their height is not reached. An odd number of crossings means
                // inside.
                inside = !inside;
            }
        }
        return (inside ? -1.0 : 1.0) * std::sqrt(d);
    };
}

Shape arc(Vec2 center, double radius, double fromAngle, double toAngle, double strokeRadius) {
    const double span = toAngle - fromAngle;
    const double mid = fromAngle + span / 2;
    Vec2 a = center + Vec2{std::cos(fromAngle), std::sin(fromAngle)} * radius;
    Vec2 b = center + Vec2{std::cos(toAngle), std::sin(toAngle)} * radius;
    return [=](Vec2 p) {
        Vec2 q = p - center;
        double angle = std::atan2(q.y, q.x);
        // Angle of p measured from the arc's middle, in (-pi, pi].
        double off = std::remainder(angle - mid, 2 * std::numbers::pi);
        if (std::abs(off) <= std::abs(span) / 2) return std::abs(length(q) - radius) - strokeRadius;
        // Beyond the arc's ends the nearest part is one of the two end points, which makes the
        // round caps.
        return std::min(length(p - a), length(p - b)) - strokeRadius;
    };
}

Shape unite(Shape a, Shape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        double d = 1e9;
        for (const auto& s : shapes)
            d = std::min(d, s(p));
        return d;
    };
}

Shape intersect(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape cut(Shape shape, Shape hole) {
    // The negated hole is negative outside it, so a point stays in only when it is inside the
    // shape and outside the hole.
    return [=](Vec2 p) { return std::max(shape(p), -hole(p)); };
}

Shape outline(Shape shape, double width) {
    return [=](Vec2 p) { return std::abs(shape(p)) - width / 2; };
}

Shape inflate(Shape shape, double amount) {
    return [=](Vec2 p) { return shape(p) - amount; };
}

Shape translate(Shape shape, Vec2 offset) {
    // Moves the question instead of the shape: the shape shifted by offset has at p what the
    // original has at p - offset.
    return [=](Vec2 p) { return shape(p - offset); };
}

Shape rotate(Shape shape, Vec2 center, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](Vec2 p) {
        Vec2 q = p - center;
        // Rotating the shape by +angle means looking up the point rotated by -angle.
        return shape(center + Vec2{c * q.x + s * q.y, -s * q.x + c * q.y});
    };
}

}  // namespace assetgen
