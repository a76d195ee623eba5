#pragma once

// A colour as the platform's drawing code takes it: red, green, blue and alpha in the sRGB
// colour space, nominally 0 to 1. Values outside that range are kept as given; clamping is the
// renderer's business.

namespace core {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    // Components out of 255, as design tools write them.
    static constexpr Color rgb255(int red, int green, int blue, float alpha = 1) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace core
