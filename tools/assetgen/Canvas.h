#pragma once

// A drawing surface in points at a fixed pixel scale (@2x, @3x): shapes are filled with a colour
// or a paint function, anti-aliased from their signed distance at each pixel centre, and blended
// source-over in premultiplied floating point. It ends as an 8-bit image: full colour, or a
// template mask (white, the drawing in alpha) for pictures the app tints.

#include <functional>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Shapes.h"

namespace assetgen {

// Straight (not premultiplied) colour, components 0 to 1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
Color rgb(int r, int g, int b, double alpha = 1.0);
Color mix(Color a, Color b, double t);

using Paint = std::function<Color(Vec2)>;
// Colour changing evenly from `from` at p0 to `to` at p1, constant beyond both ends.
Paint linearGradient(Vec2 p0, Color from, Vec2 p1, Color to);
Paint radialGradient(Vec2 center, double radius, Color inner, Color outer);

class Canvas {
public:
    Canvas(double widthPoints, double heightPoints, int scale);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    int scale() const { return scale_; }

    void fill(const Shape& shape, Color color);
    void fill(const Shape& shape, const Paint& paint);
    // Covers the whole canvas.
    void paint(const Paint& paint);
    // Blends a coverage mask of the canvas's pixel size (0 to 1 per pixel).
    void fillMask(const std::vector<float>& coverage, Color color);

    Image toImage() const;
    // White everywhere; alpha is the drawing's coverage.
    Image toTemplate() const;

private:
    template <typename ColorAt>
    void fillWith(const Shape& shape, ColorAt colorAt);
    void blend(std::size_t pixel, Color color, double coverage);

    int width_;
    int height_;
    int scale_;
    std::vector<float> rgba_;  // premultiplied
};

}  // namespace assetgen
