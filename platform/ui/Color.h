#pragma once

// An RGBA colour with float components in 0...1, not premultiplied. Views, labels and the
// display list use it; naming colours (palettes, themes) is left to the layers above.

#include <algorithm>

namespace ui {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    // Components out of 255, opacity out of 1.
    static Color rgb255(int r, int g, int b, float a = 1) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }
    static Color gray(float w, float a = 1) { return {w, w, w, a}; }
    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color multipliedAlpha(float factor) const { return {r, g, b, a * factor}; }
    bool isClear() const { return a <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

inline Color lerp(const Color& from, const Color& to, double t) {
    auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace ui
