#include "tools/gen-pictures/Icons.h"

#include <cmath>
#include <numbers>

namespace assetgen::pictures {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLine = 2.0;  // line width of every icon
constexpr double kR = kLine / 2;
constexpr Vec2 kCenter{16, 16};

Shape stroke(Shape shape) {
    return outline(std::move(shape), kLine);
}

}  // namespace

Shape soundIcon() {
    // A filled speaker with softened corners, and two waves.
    Shape speaker = inflate(
        polygon({{5.5, 12.5}, {10, 12.5}, {15.5, 7.5}, {15.5, 24.5}, {10, 19.5}, {5.5, 19.5}}),
        0.8);
    const Vec2 c{16, 16};
    return unite(
        {speaker, arc(c, 5, -0.3 * kPi, 0.3 * kPi, kR), arc(c, 9.5, -0.3 * kPi, 0.3 * kPi, kR)});
}

Shape guideIcon() {
    // An open book: two pages meeting at the spine.
    Shape left = polygon({{16, 9}, {5, 7}, {5, 23.5}, {16, 25.5}});
    Shape right = polygon({{16, 9}, {27, 7}, {27, 23.5}, {16, 25.5}});
    return unite(stroke(left), stroke(right));
}

Shape supportIcon() {
    // A question mark in a circle.
    const Vec2 hook{16, 13.2};
    const double r = 3.6;
    const double end = kPi + 4 * kPi / 3;  // from the left, over the top, to lower right
    Vec2 hookEnd = hook + Vec2{std::cos(end), std::sin(end)} * r;
    return unite({stroke(circle(kCenter, 11.5)), arc(hook, r, kPi, end, kR),
                  segment(hookEnd, {16, 18.4}, kR), circle({16, 22.2}, 1.35)});
}

Shape ratingIcon() {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -kPi / 2 + i * kPi / 5;
        const double radius = i % 2 ? 4.8 : 11.5;
        points.push_back(Vec2{16, 17} + Vec2{std::cos(angle), std::sin(angle)} * radius);
    }
    return stroke(polygon(points));
}

Shape shopIcon() {
    Shape body = roundedBox({16, 19.5}, {9.5, 7.5}, 2.5);
    return unite(stroke(body), arc({16, 12}, 4.5, kPi, 2 * kPi, kR));
}

Shape emailIcon() {
    Shape envelope = roundedBox(kCenter, {11, 8}, 2);
    return unite(stroke(envelope), polyline({{6.5, 11}, {16, 17.5}, {25.5, 11}}, kR));
}

Shape termsIcon() {
    Shape page = roundedBox(kCenter, {8.5, 11}, 2);
    return unite({stroke(page), segment({12, 11.5}, {20, 11.5}, kR),
                  segment({12, 16}, {20, 16}, kR), segment({12, 20.5}, {17, 20.5}, kR)});
}

Shape websiteIcon() {
    // A globe: the outline, the equator and a lens-shaped meridian.
    const double radius = 11.5;
    // Two circles whose overlap is a lens 10 points wide and as tall as the globe.
    const double half = 5, height = radius, lensR = (height * height / half + half) / 2;
    Shape lens = intersect(circle({16 - (lensR - half), 16}, lensR),
                           circle({16 + (lensR - half), 16}, lensR));
    return unite({stroke(circle(kCenter, radius)), stroke(lens),
                  segment({16 - radius, 16}, {16 + radius, 16}, kR)});
}

Shape closeIcon() {
    const double r = 1.4;
    return unite(segment({9, 9}, {23, 23}, r), segment({23, 9}, {9, 23}, r));
}

Shape menuButtonIcon() {
    const double r = 1.5;
    return unite({segment({11, 13}, {29, 13}, r), segment({11, 20}, {29, 20}, r),
                  segment({11, 27}, {29, 27}, r)});
}

Shape capsule(double width, double height) {
    return roundedBox({width / 2, height / 2}, {width / 2, height / 2}, height / 2);
}

Shape filledRoundedRect(double width, double height, double radius) {
    return roundedBox({width / 2, height / 2}, {width / 2, height / 2}, radius);
}

Shape highlightRing(double size, double radius, double line) {
    const double half = size / 2 - line / 2;
    return outline(roundedBox({size / 2, size / 2}, {half, half}, radius), line);
}

}  // namespace assetgen::pictures
