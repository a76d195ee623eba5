/*
 * Paints three full-canvas pictures from back to front: a gradient covers the whole canvas, then
 * shapes are filled over it, so the order of the calls is the order of depth. Coordinates are in
 * points with y growing downwards. The two notices draw their variation from a locally seeded
 * generator, whose values are used up in loop order; adding, removing or reordering a draw changes
 * the stars or bricks that follow.
 */
#include "tools/gen-pictures/Illustrations.h"

#include <cmath>
#include <numbers>

#include "tools/assetgen/Random.h"

namespace assetgen::pictures {
namespace {

constexpr double kPi = std::numbers::pi;

// A shape maps a point to its signed distance, negative inside. A constant -1 therefore puts every
// point inside, and the fill reaches the whole canvas.
Shape everywhere() {
    return [](Vec2) { return -1.0; };
}

// Darkens the corners: transparent black in the middle to `strength` black at the corners.
void vignette(Canvas& canvas, double width, double height, double strength) {
    const Vec2 center{width / 2, height / 2};
    // The centre's distance from the origin is also its distance to each corner, so t runs from 0
    // to 1. Squaring keeps the middle clear: halfway out, a strength of 0.45 gives an alpha of
    // only about 0.11.
    const double reach = length(center);
    canvas.fill(everywhere(), [=](Vec2 p) {
        double t = length(p - center) / reach;
        return Color{0, 0, 0, strength * t * t};
    });
}

// A puffy cushion: a rounded square with a soft shadow below and a highlight at its top left.
void cushion(Canvas& canvas, Vec2 center, double size, double angle, Color base) {
    const double half = size / 2, corner = size * 0.34;
    Shape body = rotate(roundedBox(center, {half, half}, corner), center, angle);
    // The shadow is made from the already turned body, then moved, so it falls straight down at
    // any angle. It is filled first and the body hides most of it. For size 180 it grows by 3.6
    // points and drops by 16.2.
    Shape shadow = translate(inflate(body, size * 0.02), {0, size * 0.09});
    canvas.fill(shadow, Color{0.35, 0.2, 0.45, 0.18});
    Color light = mix(base, Color{1, 1, 1, 1}, 0.55);
    Color dark = mix(base, Color{0.45, 0.3, 0.55, 1}, 0.25);
    canvas.fill(body,
                radialGradient(center + Vec2{-half * 0.35, -half * 0.4}, size * 0.95, light, dark));
    // The tuft in the middle where the button pulls the cushion in.
    Color tuft = mix(dark, Color{0.3, 0.2, 0.35, 1}, 0.2);
    tuft.a = 0.55;
    canvas.fill(circle(center, size * 0.035), tuft);
}

}  // namespace

void drawLumioNotice(Canvas& canvas) {
    const double w = kNoticeWidth, h = kNoticeHeight;
    canvas.paint(linearGradient({0, 0}, rgb(16, 20, 44), {0, h}, rgb(46, 32, 86)));
    Random random(0x4C554D49);  // stars
    for (int i = 0; i < 60; ++i) {
        // Braces evaluate from left to right, so x is drawn before y, then come the radius and the
        // alpha: four values per star in a fixed order.
        Vec2 p{random.uniform() * w, random.uniform() * h};
        double r = 0.4 + random.uniform() * 0.9;
        canvas.fill(circle(p, r), Color{1, 1, 1, 0.25 + 0.5 * random.uniform()});
    }
    const Vec2 bulb{w / 2, 84};
    // The gradient reaches zero alpha at the circle's own radius, which leaves the glow without a
    // visible rim.
    canvas.fill(circle(bulb, 95),
                radialGradient(bulb, 95, rgb(255, 196, 90, 0.55), rgb(255, 196, 90, 0)));
    for (int i = 0; i < 12; ++i) {
        // Rays stand 30 degrees apart, starting at 15. The test below drops those at 45, 75, 105
        // and 135 degrees, which point down, and keeps eight.
        const double a = i * kPi / 6 + kPi / 12;
        const Vec2 dir{std::cos(a), std::sin(a)};
        if (dir.y > 0.3) continue;  // no rays behind the base
        canvas.fill(segment(bulb + dir * 44, bulb + dir * 56, 2.2), rgb(255, 214, 110));
    }
    canvas.fill(circle(bulb, 33),
                radialGradient(bulb + Vec2{-10, -12}, 48, rgb(255, 248, 214), rgb(255, 184, 52)));
    // The neck and the screw base.
    canvas.fill(polygon({{bulb.x - 17, bulb.y + 26},
                         {bulb.x + 17, bulb.y + 26},
                         {bulb.x + 12, bulb.y + 44},
                         {bulb.x - 12, bulb.y + 44}}),
                rgb(255, 196, 72));
    for (int i = 0; i < 3; ++i) {
        // The rings sit 7 points apart and are 6 high, leaving gaps of 1 point, while their
        // half-widths shrink from 13 to 11.
        const double y = bulb.y + 48 + i * 7;
        canvas.fill(roundedBox({bulb.x, y}, {13.0 - i, 3}, 3), rgb(178, 184, 204));
    }
    canvas.fill(roundedBox({bulb.x, bulb.y + 69}, {6, 3}, 3), rgb(120, 126, 150));
    // A gloss on the glass, where the light from the upper left would catch it.
    canvas.fill(arc(bulb, 24, kPi * 1.08, kPi * 1.42, 2.2), rgb(255, 255, 255, 0.75));
}

void drawBricksNotice(Canvas& canvas) {
    const double w = kNoticeWidth, h = kNoticeHeight;
    canvas.paint(linearGradient({0, 0}, rgb(214, 200, 184), {0, h}, rgb(178, 162, 146)));
    Random random(0x4252494B);  // brick shades
    const double brickW = 58, brickH = 22, mortar = 4;
    for (int row = 0; row * (brickH + mortar) < h + brickH; ++row) {
        // Row 0 is centred at y = 5 and spans -6 to 16, so the top edge cuts through the bricks.
        const double y = row * (brickH + mortar) + brickH / 2 - 6;
        // Odd rows start half a brick to the left: their first brick ends at x = 29, the middle of
        // the brick in the even rows.
        const double offset = row % 2 ? -brickW / 2 : 0;
        for (double x = offset; x < w + brickW; x += brickW + mortar) {
            // One factor scales all three channels, varying brightness but not hue. Bricks beyond
            // the right edge use up a value too, so changing the loop bounds reshuffles later
            // shades.
            const double shade = 0.9 + 0.2 * random.uniform();
            Color base{0.70 * shade, 0.30 * shade, 0.21 * shade, 1};
            Vec2 c{x + brickW / 2, y};
            canvas.fill(
                roundedBox(c, {brickW / 2, brickH / 2}, 2.5),
                linearGradient({c.x, c.y - brickH / 2}, mix(base, Color{1, 0.85, 0.7, 1}, 0.15),
                               {c.x, c.y + brickH / 2}, mix(base, Color{0.2, 0.05, 0, 1}, 0.2)));
        }
    }
    // Comes last so that it darkens bricks and mortar alike.
    vignette(canvas, w, h, 0.45);
}

void drawLaunch(Canvas& canvas) {
    const double w = kLaunchWidth, h = kLaunchHeight;
    canvas.paint(linearGradient({0, 0}, rgb(255, 218, 230), {0, h}, rgb(212, 200, 255)));
    canvas.fill(
        circle({w * 0.5, h * 0.45}, 260),
        radialGradient({w * 0.5, h * 0.45}, 260, rgb(255, 255, 255, 0.45), rgb(255, 255, 255, 0)));
    // Centres are fractions of the canvas but sizes are in points, so a different canvas size
    // moves the cushions without scaling them.
    cushion(canvas, {w * 0.22, h * 0.16}, 70, -0.25, rgb(255, 236, 160));
    cushion(canvas, {w * 0.82, h * 0.27}, 84, 0.3, rgb(170, 222, 255));
    cushion(canvas, {w * 0.5, h * 0.46}, 180, 0.12, rgb(184, 240, 214));
    cushion(canvas, {w * 0.2, h * 0.7}, 96, 0.4, rgb(255, 196, 176));
    cushion(canvas, {w * 0.78, h * 0.8}, 64, -0.35, rgb(226, 196, 255));
}

}  // namespace assetgen::pictures
