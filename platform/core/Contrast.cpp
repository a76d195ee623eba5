/*
 * Turns sRGB components into linear light, weights them into a luminance and compares two
 * luminances as a ratio. Alpha plays no part in that, so a translucent colour goes through
 * composite first.
 */
#include "platform/core/Contrast.h"

#include <algorithm>
#include <cmath>

namespace core {
namespace {

float linear(float component) {
    const float c = std::clamp(component, 0.0f, 1.0f);
    // A component of 0.5 comes out as about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relativeLuminance(const Color& color) {
    return 0.2126f * linear(color.r) + 0.7152f * linear(color.g) + 0.0722f * linear(color.b);
}

float contrastRatio(float luminance1, float luminance2) {
    const auto [darker, lighter] = std::minmax(luminance1, luminance2);
    return (lighter + 0.05f) / (darker + 0.05f);
}

float contrastRatio(const Color& color1, const Color& color2) {
    return contrastRatio(relativeLuminance(color1), relativeLuminance(color2));
}

// Mixes the encoded components, not linear light: white at alpha 0.5 over black gives 0.5.
Color composite(const Color& color, const Color& background) {
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    auto mix = [a](float top, float below) { return top * a + below * (1 - a); };
    return {mix(color.r, background.r), mix(color.g, background.g), mix(color.b, background.b), 1};
}

}  // namespace core
