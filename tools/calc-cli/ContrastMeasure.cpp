/*
 * Measures how clearly things stand out in rendered pictures. Both medians read their pixels
 * through pixelColor and pick the middle element with a partial sort, so a few odd pixels hardly
 * move the result. glyphContrast works on two colours alone.
 */
#include "tools/calc-cli/ContrastMeasure.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Contrast.h"

namespace calc::cli {
namespace {

// Pixels are four bytes each, and alpha is dropped. At width 10, x 3 and y 2 the offset is (2 * 10
// + 3) * 4 = 92. Nothing checks the bounds, so callers must.
core::Color pixelColor(const scene::Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return core::Color::rgb255(p[0], p[1], p[2]);
}

}  // namespace

std::optional<float> medianRowContrast(const scene::Image& withoutRow, const scene::Image& withRow,
                                       const scene::Image& mask) {
    std::vector<float> ratios;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (core::relativeLuminance(pixelColor(mask, x, y)) < 0.5f) continue;
            ratios.push_back(
                core::contrastRatio(pixelColor(withRow, x, y), pixelColor(withoutRow, x, y)));
        }
    }
    if (ratios.empty()) return std::nullopt;
    // An even count takes the upper of the two middle values: of 4 ratios, the third smallest.
    auto middle = ratios.begin() + std::ptrdiff_t(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    return *middle;
}

core::Color medianColor(const scene::Image& image, const ui::Rect& rect) {
    std::vector<std::pair<float, core::Color>> pixels;
    // Edges are truncated and the right and bottom ones excluded: 2.7 to 5.9 covers columns 2, 3
    // and 4.
    const int x0 = std::clamp(int(rect.minX()), 0, image.width);
    const int x1 = std::clamp(int(rect.maxX()), 0, image.width);
    const int y0 = std::clamp(int(rect.minY()), 0, image.height);
    const int y1 = std::clamp(int(rect.maxY()), 0, image.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const core::Color c = pixelColor(image, x, y);
            pixels.emplace_back(core::relativeLuminance(c), c);
        }
    }
    if (pixels.empty()) return core::Color::black();
    auto middle = pixels.begin() + std::ptrdiff_t(pixels.size() / 2);
    std::nth_element(pixels.begin(), middle, pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return middle->second;
}

float glyphContrast(const core::Color& glyph, const core::Color& background) {
    return core::contrastRatio(core::composite(glyph, background), background);
}

}  // namespace calc::cli
