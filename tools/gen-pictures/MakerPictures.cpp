/*
 * Draws six app icons onto a canvas and builds the logo as a bare shape without colour. Each icon
 * first calls background, which fills the rounded square with its gradient and sheen, and then
 * layers its emblem on top; the order matters because later fills cover earlier ones. Most emblem
 * coordinates are literal points on the 64-point square with y growing downwards, so changing
 * kAppIconSize alone would not rescale them.
 */
#include "tools/gen-pictures/MakerPictures.h"

#include <cmath>
#include <numbers>

namespace assetgen::pictures {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kS = kAppIconSize;
constexpr Vec2 kMid{kS / 2, kS / 2};
const Color kWhite{1, 1, 1, 1};

// The platform's icon shape: a square with corners of about a fifth of its side.
Shape iconShape() {
    return roundedBox(kMid, {kS / 2, kS / 2}, kS * 0.225);
}

// The sheen's circle is centred above the icon at y = -35.2 with radius 67.2, so its lowest point
// is y = 32, the middle of the icon. Intersecting it with the icon shape keeps it inside the
// rounded corners.
void background(Canvas& canvas, Color top, Color bottom) {
    canvas.fill(iconShape(), linearGradient({0, 0}, top, {0, kS}, bottom));
    // A soft sheen over the upper half, as light falling from above.
    canvas.fill(intersect(iconShape(), circle({kS / 2, -kS * 0.55}, kS * 1.05)),
                Color{1, 1, 1, 0.10});
}

}  // namespace

void drawLumioIcon(Canvas& canvas) {
    background(canvas, rgb(44, 38, 110), rgb(22, 18, 56));
    const Vec2 bulb{kS / 2, 27};
    canvas.fill(circle(bulb, 20),
                radialGradient(bulb, 20, rgb(255, 200, 90, 0.5), rgb(255, 200, 90, 0)));
    canvas.fill(circle(bulb, 11.5),
                radialGradient(bulb + Vec2{-4, -4}, 16, rgb(255, 248, 214), rgb(255, 184, 52)));
    canvas.fill(polygon({{bulb.x - 6, bulb.y + 9},
                         {bulb.x + 6, bulb.y + 9},
                         {bulb.x + 4.5, bulb.y + 16},
                         {bulb.x - 4.5, bulb.y + 16}}),
                rgb(255, 196, 72));
    for (int i = 0; i < 3; ++i) {
        // The rings lie at y = 45.5, 48.7 and 51.9, each 2.4 high, and narrow towards the bottom.
        canvas.fill(roundedBox({bulb.x, bulb.y + 18.5 + i * 3.2}, {5.0 - i * 0.6, 1.2}, 1.2),
                    rgb(190, 196, 220));
    }
}

void drawTallyoIcon(Canvas& canvas) {
    background(canvas, rgb(32, 190, 170), rgb(14, 120, 120));
    for (int i = 0; i < 4; ++i) {
        // The strokes stand at 19, 27.5, 36 and 44.5, nearly centred on 32. The slanted one below
        // crosses all four to complete a tally of five.
        const double x = 19 + i * 8.5;
        canvas.fill(segment({x, 19}, {x, 45}, 2.4), kWhite);
    }
    canvas.fill(segment({13, 41}, {51, 23}, 2.4), kWhite);
}

void drawMetranoIcon(Canvas& canvas) {
    background(canvas, rgb(255, 150, 60), rgb(220, 70, 50));
    Shape body = inflate(polygon({{24, 14}, {40, 14}, {47, 50}, {17, 50}}), 1.5);
    Shape window = inflate(polygon({{28.5, 20}, {35.5, 20}, {39, 38}, {25, 38}}), 0.5);
    // The window is cut out, not painted, so the background gradient shows through it.
    canvas.fill(cut(body, window), kWhite);
    canvas.fill(segment({32, 44}, {41, 16}, 1.8), kWhite);
    canvas.fill(roundedBox({38.8, 23}, {3, 2}, 1), kWhite);
    canvas.fill(roundedBox({32, 45.5}, {13, 1.2}, 1.2), Color{1, 1, 1, 0.7});
}

void drawDiceyIcon(Canvas& canvas) {
    background(canvas, rgb(90, 200, 100), rgb(30, 130, 70));
    const double angle = -0.2;
    Shape die = rotate(roundedBox(kMid, {15, 15}, 5), kMid, angle);
    // Moved after turning, so the shadow drops straight down; it must be filled before the die.
    canvas.fill(translate(die, {0, 2}), Color{0, 0.2, 0.05, 0.25});
    canvas.fill(die, kWhite);
    const Color pip = rgb(30, 110, 60);
    const Vec2 offsets[] = {{-7.5, -7.5}, {7.5, -7.5}, {0, 0}, {-7.5, 7.5}, {7.5, 7.5}};
    for (Vec2 o : offsets) {
        // Turns each pip around the die's centre by the die's own angle; the two must stay equal.
        // The offset (-7.5, -7.5) becomes about (-8.8, -5.9).
        const Vec2 p{o.x * std::cos(angle) - o.y * std::sin(angle),
                     o.x * std::sin(angle) + o.y * std::cos(angle)};
        canvas.fill(circle(kMid + p, 2.6), pip);
    }
}

void drawPlumbIcon(Canvas& canvas) {
    background(canvas, rgb(70, 150, 255), rgb(30, 80, 200));
    Shape bar = roundedBox(kMid, {23, 8}, 8);
    Shape vial = roundedBox(kMid, {11, 4.2}, 4.2);
    // The same vial shape makes the hole and then fills it, so both edges coincide.
    canvas.fill(cut(bar, vial), kWhite);
    canvas.fill(vial, rgb(190, 255, 120));
    canvas.fill(circle({kMid.x + 1.5, kMid.y}, 3), rgb(245, 255, 230));
    canvas.fill(segment({kMid.x - 5, kMid.y - 6}, {kMid.x - 5, kMid.y + 6}, 0.6),
                Color{1, 1, 1, 0.8});
    canvas.fill(segment({kMid.x + 5, kMid.y - 6}, {kMid.x + 5, kMid.y + 6}, 0.6),
                Color{1, 1, 1, 0.8});
}

void drawHourlyIcon(Canvas& canvas) {
    background(canvas, rgb(240, 80, 150), rgb(160, 40, 140));
    const Vec2 c{kS / 2, 35};
    canvas.fill(arc(c, 15, 0, 2 * kPi, 1.6), kWhite);
    // A half-width of 5 around radius 10 fills the band from 5 to 15, out to the middle of the
    // ring's line. It sweeps 150 degrees clockwise from the top, where the hand points.
    canvas.fill(arc(c, 10, -kPi / 2, kPi / 3, 5), Color{1, 1, 1, 0.35});
    canvas.fill(segment(c, c + Vec2{0, -11}, 1.6), kWhite);
    canvas.fill(circle(c, 2.4), kWhite);
    canvas.fill(roundedBox({c.x, 15.5}, {4, 2}, 1.2), kWhite);
    canvas.fill(segment({c.x, 17}, {c.x, 20}, 1.2), kWhite);
}

Shape makerLogo() {
    // A citrus slice: the rind, and seven wedges of flesh around the pith.
    const Vec2 c{kLogoSize / 2, kLogoSize / 2};
    const double rind = kLogoSize / 2 - 1;
    // The rind's line is centred at radius 20 and reaches 21.5, half a point short of the
    // picture's edge.
    std::vector<Shape> parts{arc(c, rind - 1, 0, 2 * kPi, 1.5)};
    const int wedges = 7;
    for (int i = 0; i < wedges; ++i) {
        // The half step and the subtracted term cancel out, so wedge i starts at i * 2 * pi / 7
        // and the first one begins at the right.
        const double a0 = (i + 0.5) * 2 * kPi / wedges - kPi / wedges;
        const double a1 = a0 + 2 * kPi / wedges;
        auto at = [&](double a, double r) { return c + Vec2{std::cos(a), std::sin(a)} * r; };
        // The corners are pulled in from the wedge's borders by about 1.7 points near the centre
        // and 2.5 outside. Both exceed the 1.2 that inflate adds back, so neighbouring wedges stay
        // apart.
        parts.push_back(inflate(
            polygon({at(a0 + 0.42, 4.2), at(a0 + 0.17, rind - 6.5), at((a0 + a1) / 2, rind - 5.8),
                     at(a1 - 0.17, rind - 6.5), at(a1 - 0.42, 4.2)}),
            1.2));
    }
    return unite(parts);
}

}  // namespace assetgen::pictures
