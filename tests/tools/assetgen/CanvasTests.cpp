/*
 * Checks the drawing tools by the pixels they produce. Shapes are given in points and filled on a
 * Canvas, whose scale sets the pixels per point; the canvas is then turned into an Image and its
 * bytes are measured. PNG encoding is checked by decoding with stb_image, and both the encoder and
 * the random numbers must repeat exactly for the same input.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <numbers>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Random.h"

namespace assetgen {
namespace {

// Adds up coverage in whole pixels: one pixel at 255 and one at 128 give about 1.5. Alpha is read
// at index 3, so the image must have four channels.
double alphaSum(const Image& image) {
    double sum = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            sum += image.at(x, y)[3] / 255.0;
    }
    return sum;
}

TEST(Canvas, AntiAliasedAreasMatchTheShapesAtEveryScale) {
    // Coverage added up over the pixels is the shape's area, whatever the scale.
    struct Case {
        const char* name;
        Shape shape;
        double area;  // square points
    };
    const double pi = std::numbers::pi;
    // The areas are worked out by hand. roundedBox takes half sizes, so {4.25, 3.5} is 8.5 by 7.
    // The capsule is a 12 by 4 rectangle plus two half discs of radius 2. The ring's 2-point line
    // straddles radius 6, from 5 to 7.
    const Case cases[] = {
        {"circle", circle({10, 10}, 6.3), pi * 6.3 * 6.3},
        {"square", roundedBox({10, 10}, {4.25, 3.5}, 0), 8.5 * 7},
        {"capsule", segment({4, 10}, {16, 10}, 2), 12 * 4 + pi * 4},
        {"ring", outline(circle({10, 10}, 6), 2), pi * (7 * 7 - 5 * 5)},
        {"triangle", polygon({{2, 2}, {18, 2}, {2, 18}}), 16 * 16 / 2.0},
        {"cut", cut(roundedBox({10, 10}, {8, 8}, 0), circle({10, 10}, 4)), 256 - pi * 16},
    };
    for (const auto& c : cases) {
        for (int scale : {1, 2, 3}) {
            Canvas canvas(20, 20, scale);
            canvas.fill(c.shape, Color{1, 1, 1, 1});
            // A point covers scale * scale pixels, 9 at scale 3, so dividing brings the sum back
            // to square points.
            double area = alphaSum(canvas.toTemplate()) / (scale * scale);
            EXPECT_NEAR(area, c.area, c.area * 0.02 + 0.5) << c.name << " @" << scale;
        }
    }
}

TEST(Canvas, TemplatesAreWhiteWithTheDrawingInAlpha) {
    Canvas canvas(10, 10, 2);
    EXPECT_EQ(canvas.pixelWidth(), 20);
    EXPECT_EQ(canvas.pixelHeight(), 20);
    canvas.fill(roundedBox({5, 5}, {2, 2}, 0), Color{0.2, 0.4, 0.6, 1});
    auto image = canvas.toTemplate();
    // The box spans points 3 to 7, which is pixels 6 to 14 at scale 2, so (10, 10) is well inside
    // and (0, 0) outside.
    EXPECT_EQ(image.at(10, 10)[3], 255);
    EXPECT_EQ(image.at(0, 0)[3], 0);
    // The fill colour is dropped, and clear pixels have to be white as well as drawn ones.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        ASSERT_EQ(image.pixels[i], 255);
        ASSERT_EQ(image.pixels[i + 1], 255);
        ASSERT_EQ(image.pixels[i + 2], 255);
    }
}

TEST(Canvas, BlendsColoursSourceOver) {
    Canvas canvas(1, 1, 1);
    canvas.paint([](Vec2) { return Color{1, 0, 0, 1}; });
    // A shape is a signed distance, negative inside, so a constant -1 covers the whole pixel. Half
    // blue over opaque red leaves 0.5 of each, 127.5 rounded to 128, and alpha 0.5 + 1 * 0.5 = 1.
    canvas.fill([](Vec2) { return -1.0; }, Color{0, 0, 1, 0.5});
    auto image = canvas.toImage();
    EXPECT_EQ(image.at(0, 0)[0], 128);
    EXPECT_EQ(image.at(0, 0)[1], 0);
    EXPECT_EQ(image.at(0, 0)[2], 128);
    EXPECT_EQ(image.at(0, 0)[3], 255);
    auto opaque = withoutAlpha(image);
    EXPECT_EQ(opaque.channels, 3);
    EXPECT_EQ(opaque.pixels, (std::vector<std::uint8_t>{128, 0, 128}));
}

TEST(Png, EncodesWhatDecodesBackAndIsRepeatable) {
    Image image = makeImage(7, 5, 4);
    Random random(42);
    for (auto& p : image.pixels)
        p = std::uint8_t(random.below(256));
    auto png = encodePng(image);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, encodePng(image));
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(channels, 4);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), decoded));
    stbi_image_free(decoded);

    // An empty result is how the encoder reports failure. The second image would need 2 * 2 * 4 =
    // 16 bytes and has 3.
    EXPECT_TRUE(encodePng(Image{}).empty());
    EXPECT_TRUE(encodePng(Image{2, 2, 4, {1, 2, 3}}).empty());  // too few pixels
}

TEST(Random, IsASequenceOfItsSeedOnly) {
    Random a(7), b(7), c(8);
    for (int i = 0; i < 100; ++i) {
        auto x = a.next();
        EXPECT_EQ(x, b.next());
        // Seeds 7 and 8 must differ at the same step for all 100 steps. The seeds are fixed, so
        // the outcome is the same on every run.
        EXPECT_NE(x, c.next());
    }
    Random r(1);
    for (int i = 0; i < 1000; ++i) {
        // The range is half open: 0 may come up, 1 may not. Likewise below(10) gives 0 to 9.
        double u = r.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_LT(r.below(10), 10u);
    }
}

}  // namespace
}  // namespace assetgen
