#pragma once

// A colour as the platform's drawing code takes it: red, green, blue and alpha in the sRGB
// colour space, not premultiplied, nominally 0 to 1. Values outside that range are kept as given;
// clamping is the renderer's business. A default-made colour is opaque black, which stored theme
// colours rely on; code that means transparent says `clear()`.

namespace core {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static constexpr Color rgba(float red, float green, float blue, float alpha = 1) {
        return {red, green, blue, alpha};
    }
    // Components out of 255, as design tools write them.
    static constexpr Color rgb255(int red, int green, int blue, float alpha = 1) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    static constexpr Color gray(float white, float alpha = 1) {
        return {white, white, white, alpha};
    }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color multipliedAlpha(float factor) const { return {r, g, b, a * factor}; }
    constexpr bool isClear() const { return a <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

// Each component, alpha included, a fraction t of the way from `from` to `to`.
constexpr Color lerp(const Color& from, const Color& to, double t) {
    auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace core
