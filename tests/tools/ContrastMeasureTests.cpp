// theme-contrast's measurements on small made-up pictures.

#include <gtest/gtest.h>

#include "platform/core/Contrast.h"
#include "tools/calc-cli/ContrastMeasure.h"

namespace calc::cli {
namespace {

scene::Image picture(int width, int height, std::uint8_t grey) {
    scene::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width * height) * 4, grey);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

void paint(scene::Image& image, int x, int y, std::uint8_t grey) {
    std::uint8_t* p =
        &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    p[0] = p[1] = p[2] = grey;
}

float ratio(std::uint8_t a, std::uint8_t b) {
    return core::contrastRatio(core::Color::rgb255(a, a, a), core::Color::rgb255(b, b, b));
}

TEST(ContrastMeasure, RowContrastIsTheMedianOverTheMaskedPixelsOnly) {
    // A dark stage; the row covers three pixels, two mid grey and one white. A shadow the row
    // casts outside the mask must not count.
    scene::Image without = picture(4, 2, 20);
    scene::Image with = without;
    scene::Image mask = picture(4, 2, 0);
    paint(with, 0, 0, 128);
    paint(with, 1, 0, 128);
    paint(with, 2, 0, 255);
    paint(with, 3, 1, 0);  // the shadow
    for (int x = 0; x < 3; ++x)
        paint(mask, x, 0, 255);
    auto measured = medianRowContrast(without, with, mask);
    ASSERT_TRUE(measured);
    EXPECT_FLOAT_EQ(*measured, ratio(128, 20));

    // The same row over a stage of its own colour cannot be read.
    scene::Image grey = picture(4, 2, 128);
    scene::Image greyRow = grey;
    EXPECT_FLOAT_EQ(*medianRowContrast(grey, greyRow, mask), 1.0f);

    EXPECT_FALSE(medianRowContrast(without, with, picture(4, 2, 0))) << "an empty mask";
}

TEST(ContrastMeasure, BackgroundIsTheMedianColourOfTheRectangle) {
    scene::Image image = picture(4, 4, 50);
    paint(image, 0, 0, 250);  // one bright speck does not light the whole key
    EXPECT_EQ(medianColor(image, ui::Rect(0, 0, 2, 2)), core::Color::rgb255(50, 50, 50));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            paint(image, x, y, 200);
    EXPECT_EQ(medianColor(image, ui::Rect(-5, -5, 20, 20)), core::Color::rgb255(200, 200, 200))
        << "cut to the picture";
    EXPECT_EQ(medianColor(image, ui::Rect(10, 10, 2, 2)), core::Color::black());
}

TEST(ContrastMeasure, GlyphContrastLaysTheGlyphsAlphaOverTheBackground) {
    const core::Color black = core::Color::black();
    EXPECT_FLOAT_EQ(glyphContrast(core::Color::white(), black), 21.0f);
    EXPECT_FLOAT_EQ(glyphContrast(core::Color::white().withAlpha(0), black), 1.0f);
    EXPECT_LT(glyphContrast(core::Color::white().withAlpha(0.5f), black), 21.0f);
    EXPECT_GT(glyphContrast(core::Color::white().withAlpha(0.5f), black), 3.0f);
}

}  // namespace
}  // namespace calc::cli
