/*
 * Rasterises shapes, paints and masks into a float buffer and exports it as bytes. Every drawing
 * call ends in blend, which puts the new colour over what is there, so the order of calls decides
 * what covers what. Shapes and paints are asked in points; only the buffer counts in pixels.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Color rgb(int r, int g, int b, double alpha) {
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
}

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Paint linearGradient(Vec2 p0, Color from, Vec2 p1, Color to) {
    Vec2 d = p1 - p0;
    double len2 = dot(d, d);
    return [=](Vec2 p) {
        // Projects p onto the line from p0 to p1. With p0 = (0, 0) and p1 = (10, 0), the point (4,
        // 7) gives 40 / 100 = 0.4. When both ends coincide, `from` is used everywhere.
        double t = len2 > 0 ? std::clamp(dot(p - p0, d) / len2, 0.0, 1.0) : 0.0;
        return mix(from, to, t);
    };
}

Paint radialGradient(Vec2 center, double radius, Color inner, Color outer) {
    return [=](Vec2 p) {
        return mix(inner, outer, std::clamp(length(p - center) / radius, 0.0, 1.0));
    };
}

// rgba_ is sized from width_ and height_, so it must stay declared after them. Sizes round to
// whole pixels: 10.5 points at scale 3 give 32.
Canvas::Canvas(double widthPoints, double heightPoints, int scale)
    : width_(static_cast<int>(std::lround(widthPoints * scale))),
      height_(static_cast<int>(std::lround(heightPoints * scale))),
      scale_(scale),
      rgba_(std::size_t(width_) * std::size_t(height_) * 4, 0.0f) {}

void Canvas::blend(std::size_t pixel, Color c, double coverage) {
    const double a = std::clamp(c.a * coverage, 0.0, 1.0);
    if (a <= 0) return;
    float* d = &rgba_[pixel * 4];
    // Half-covered white over opaque black gives 0.5 in each colour and 0.5 + 1 * 0.5 = 1 in
    // alpha.
    const double keep = 1.0 - a;
    d[0] = float(c.r * a + d[0] * keep);
    d[1] = float(c.g * a + d[1] * keep);
    d[2] = float(c.b * a + d[2] * keep);
    d[3] = float(a + d[3] * keep);
}

template <typename ColorAt>
void Canvas::fillWith(const Shape& shape, ColorAt colorAt) {
    const double pixel = 1.0 / scale_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Vec2 p{(x + 0.5) * pixel, (y + 0.5) * pixel};
            // A pixel's coverage from the outline's distance in pixels: a one-pixel ramp.
            double coverage = std::clamp(0.5 - shape(p) * scale_, 0.0, 1.0);
            if (coverage > 0) blend(std::size_t(y) * width_ + x, colorAt(p), coverage);
        }
    }
}

void Canvas::fill(const Shape& shape, Color color) {
    fillWith(shape, [&](Vec2) { return color; });
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    fillWith(shape, paint);
}

void Canvas::paint(const Paint& paint) {
    // A constant distance of -1 lies at least one pixel inside for any scale from 1 up, so every
    // pixel gets full coverage.
    fillWith([](Vec2) { return -1.0; }, paint);
}

void Canvas::fillMask(const std::vector<float>& coverage, Color color) {
    // A shorter mask leaves the remaining pixels untouched, and extra entries are ignored.
    const std::size_t n = std::min(coverage.size(), std::size_t(width_) * height_);
    for (std::size_t i = 0; i < n; ++i) {
        if (coverage[i] > 0) blend(i, color, coverage[i]);
    }
}

namespace {

std::uint8_t toByte(double v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

Image Canvas::toImage() const {
    Image image = makeImage(width_, height_, 4);
    for (std::size_t i = 0; i < std::size_t(width_) * height_; ++i) {
        const float* s = &rgba_[i * 4];
        std::uint8_t* d = &image.pixels[i * 4];
        const double a = s[3];
        // Divides the alpha back out. Fully transparent pixels would divide by zero, so they keep
        // the zeros from makeImage.
        if (a > 0) {
            d[0] = toByte(s[0] / a);
            d[1] = toByte(s[1] / a);
            d[2] = toByte(s[2] / a);
        }
        d[3] = toByte(a);
    }
    return image;
}

Image Canvas::toTemplate() const {
    Image image = makeImage(width_, height_, 4);
    for (std::size_t i = 0; i < std::size_t(width_) * height_; ++i) {
        std::uint8_t* d = &image.pixels[i * 4];
        d[0] = d[1] = d[2] = 255;
        d[3] = toByte(rgba_[i * 4 + 3]);
    }
    return image;
}

}  // namespace assetgen
