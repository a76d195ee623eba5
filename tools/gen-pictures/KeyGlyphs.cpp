/*
 * Builds the symbols from one rounded bar, plus circles for the division dots and a polygon for
 * the delete tag. Larger symbols reuse smaller ones: the multiply sign and the delete cross are
 * turned pluses, and the sign change combines a small plus and minus. A change to the bar or the
 * plus therefore shows up in several symbols. Offsets are derived from size and stroke, so nothing
 * is tied to a fixed key size.
 */
#include "tools/gen-pictures/KeyGlyphs.h"

#include <numbers>

namespace assetgen::pictures {
namespace {

// This is 45 degrees, which turns an upright plus into a diagonal cross.
constexpr double kQuarterTurn = std::numbers::pi / 4;

// A bar of the given length and thickness; its ends are square with slightly eased corners.
Shape bar(Vec2 center, double length, double stroke, bool vertical) {
    // roundedBox takes half extents, so length and stroke are halved here.
    Vec2 half = vertical ? Vec2{stroke / 2, length / 2} : Vec2{length / 2, stroke / 2};
    return roundedBox(center, half, stroke * 0.18);
}

}  // namespace

Shape plusSymbol(Vec2 c, double size, double stroke) {
    return unite(bar(c, size, stroke, false), bar(c, size, stroke, true));
}

Shape minusSymbol(Vec2 c, double size, double stroke) {
    return bar(c, size, stroke, false);
}

Shape multiplySymbol(Vec2 c, double size, double stroke) {
    // A turned plus looks smaller than an upright one of the same arm length.
    return rotate(plusSymbol(c, size * 1.08, stroke), c, kQuarterTurn);
}

Shape divideSymbol(Vec2 c, double size, double stroke) {
    // dot is a radius. With size 40 and stroke 5 it is 3.6, the dots sit 14.4 from the centre, and
    // 8.3 points stay free between dot and bar.
    const double dot = stroke * 0.72;
    const double offset = size * 0.36;
    return unite({bar(c, size, stroke, false), circle(c + Vec2{0, -offset}, dot),
                  circle(c + Vec2{0, offset}, dot)});
}

Shape equalsSymbol(Vec2 c, double size, double stroke) {
    const double offset = stroke * 0.5 + stroke * 0.65;  // gap of 1.3 strokes between the bars
    return unite(bar(c + Vec2{0, -offset}, size, stroke, false),
                 bar(c + Vec2{0, offset}, size, stroke, false));
}

Shape negateSymbol(Vec2 c, double size, double stroke) {
    const double small = size * 0.5;
    const double thin = stroke * 0.72;
    Shape slash = rotate(bar(c, size * 1.1, thin, true), c, std::numbers::pi / 7);
    return unite({plusSymbol(c + Vec2{-size * 0.36, -size * 0.28}, small, thin),
                  minusSymbol(c + Vec2{size * 0.36, size * 0.32}, small, thin), slash});
}

Shape deleteSymbol(Vec2 c, double size, double stroke) {
    const double h = size * 0.44, left = size * 0.66, right = size * 0.62, neck = size * 0.26;
    const double thin = stroke * 0.7;
    Shape tag = outline(polygon({{c.x - left, c.y},
                                 {c.x - neck, c.y - h},
                                 {c.x + right, c.y - h},
                                 {c.x + right, c.y + h},
                                 {c.x - neck, c.y + h}}),
                        thin);
    // The tag's straight part runs from -0.26 to 0.62 of size, with its middle at 0.18; the cross
    // moves right to sit near it, away from the point.
    const Vec2 crossCenter = c + Vec2{size * 0.16, 0};
    Shape cross = rotate(plusSymbol(crossCenter, size * 0.52, thin), crossCenter, kQuarterTurn);
    return unite(tag, cross);
}

}  // namespace assetgen::pictures
