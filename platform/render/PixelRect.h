#pragma once

// A rectangle of framebuffer pixels in GL's convention: origin at the bottom left, y up, as
// glViewport takes it. Views working in points from the top left convert with the
// framebuffer's height and scale.

namespace render {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace render
