/*
 * Checks how pictures are found by name and scale, cached, decoded, turned into variants and
 * fitted into a rectangle. The fixture redirects the resource folder to a temporary one, and the
 * PNGs written there carry a distinct size and red value, so a loaded picture reveals which file
 * it came from. The remaining tests need no files: they build pixels in memory or check plain
 * calculations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#include "tests/support/TempFolder.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// A resource folder with tiny PNGs written for the test; the real one comes back afterwards.
class BundlePictures : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so this reads the real folder before
    // SetUp replaces it. In the same way, folder has to stay below temp, whose path it copies.
    fs::path previous = core::resourcesDirectory();
    ::test::TempFolder temp;
    fs::path folder = temp.path();

    void SetUp() override { core::setResourcesDirectory(folder); }
    // The old folder is restored before the temporary one is deleted, so the resource setting does
    // not point at a deleted folder.
    void TearDown() override {
        core::setResourcesDirectory(previous);
        fs::remove_all(folder);
    }
    // Writes a square, opaque picture with green and blue left at zero. The cast makes the whole
    // byte count a size_t product, and the last argument to the writer is the length of a row in
    // bytes, four per pixel. ASSERT_TRUE requires the function to return void.
    void writePng(const std::string& file, int size, std::uint8_t red) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 3] = 255;
        }
        ASSERT_TRUE(
            stbi_write_png((folder / file).string().c_str(), size, size, 4, rgba.data(), size * 4));
    }
};

TEST_F(BundlePictures, PicksTheVariantForTheScreenScale) {
    writePng("key.png", 10, 1);
    writePng("key@2x.png", 20, 2);
    writePng("key@3x.png", 30, 3);
    writePng("glyph@2x.png", 8, 4);
    struct Case {
        std::string name;
        double scale;
        int pixels;
        double imageScale;
        std::uint8_t red;
    };
    const Case cases[] = {
        {"key", 1, 10, 1, 1},  {"key", 2, 20, 2, 2}, {"key", 3, 30, 3, 3},
        {"glyph", 3, 8, 2, 4},  // only @2x exists: used, and still 4 points wide
        {"glyph", 1, 8, 2, 4},
    };
    for (const Case& c : cases) {
        auto image = Image::named(c.name, c.scale);
        ASSERT_NE(image, nullptr) << c.name << " " << c.scale;
        EXPECT_EQ(image->pixelWidth(), c.pixels) << c.name << " " << c.scale;
        EXPECT_EQ(image->scale(), c.imageScale);
        // Size is in points: 30 pixels at scale 3 give 10 points, the same as 10 pixels at scale
        // 1.
        EXPECT_EQ(image->size().width, c.pixels / c.imageScale);
        EXPECT_EQ(image->rgba()[0], c.red);
        EXPECT_EQ(image->rgba()[3], 255);
    }
    // Both returned pointers live until the comparison ends, so the first picture is still in use
    // when the second is asked for.
    EXPECT_EQ(Image::named("key", 3), Image::named("key", 3));  // cached while in use
}

TEST_F(BundlePictures, AVariantInUseKeepsThePictureFromBeingDecodedAgain) {
    // Items that keep only a template variant (readout glyphs) share one set of pixels.
    writePng("key@3x.png", 30, 3);
    // The original picture is a temporary that goes away with this statement; just the template
    // variant still holds the pixels.
    auto variant = Image::named("key", 3)->withRenderingMode(ImageRenderingMode::alwaysTemplate);
    auto again = Image::named("key", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixelsId(), variant->pixelsId());
    EXPECT_EQ(again->scale(), variant->scale());
    EXPECT_EQ(again->name(), "key");
    EXPECT_FALSE(again->isTemplate());
    // Now again is held as a full picture, so the very same object comes back and not merely the
    // same pixels.
    EXPECT_EQ(Image::named("key", 3), again);

    // Once nothing holds the pixels, the next load decodes a new picture.
    std::uint64_t before = variant->pixelsId();
    // Both holders must let go, as either one would keep the pixels alive. The id was saved first
    // because variant cannot be asked afterwards.
    variant.reset();
    again.reset();
    auto fresh = Image::named("key", 3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->pixelsId(), before);
}

TEST_F(BundlePictures, MissingOrBrokenPicturesAreNullAndLogged) {
    core::LogCapture logs;
    EXPECT_EQ(Image::named("button-missing", 3), nullptr);
    // Exactly one message is expected, with the name as it was asked for, without scale suffix or
    // extension.
    EXPECT_EQ(logs.count("Picture button-missing is missing"), 1u);
    std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
    EXPECT_EQ(Image::decode(junk, 1), nullptr);
    // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes, so 3 bytes are refused.
    EXPECT_EQ(Image::fromPixels(2, 2, std::vector<std::uint8_t>(3), 1), nullptr);
}

TEST(Images, CandidateFilesBestFirst) {
    EXPECT_EQ(Image::candidateFiles("a", 3),
              (std::vector<std::string>{"a@3x.png", "a@2x.png", "a.png"}));
    // After the exact match the larger file is preferred to the smaller one, so @3x comes before
    // the plain file.
    EXPECT_EQ(Image::candidateFiles("a", 2),
              (std::vector<std::string>{"a@2x.png", "a@3x.png", "a.png"}));
    // A name that already ends in .png gets its scale suffix in front of the extension.
    EXPECT_EQ(Image::candidateFiles("a.png", 1),
              (std::vector<std::string>{"a.png", "a@2x.png", "a@3x.png"}));
}

TEST(Images, VariantsShareThePixels) {
    // 4 * 2 pixels of 4 bytes make 32 bytes; at scale 2 the picture measures 2 by 1 points.
    auto image = Image::fromPixels(4, 2, std::vector<std::uint8_t>(32, 9), 2);
    auto mask = image->withRenderingMode(ImageRenderingMode::alwaysTemplate);
    auto stretchy = mask->resizable({1, 2, 1, 2});
    EXPECT_FALSE(image->isTemplate());
    EXPECT_TRUE(mask->isTemplate());
    EXPECT_TRUE(stretchy->isTemplate());
    EXPECT_TRUE(stretchy->isResizable());
    EXPECT_EQ(stretchy->pixelsId(), image->pixelsId());
    EXPECT_EQ(stretchy->size(), (Size{2, 1}));
}

TEST(Images, ContentModeRectangles) {
    Rect bounds(0, 0, 100, 50);
    Size wide{40, 10};  // 4:1
    Size tall{10, 40};
    struct Case {
        ContentMode mode;
        Size image;
        Rect expected;
    };
    // Fit takes the smaller ratio of bounds to image: for wide, min(100/40, 50/10) = 2.5 gives 100
    // by 25, centred at y (50 - 25) / 2 = 12.5. Fill takes the larger: 5 gives 200 by 50, and x
    // (100 - 200) / 2 = -50 overhangs both sides. The positional modes keep the image's size; left
    // centres it vertically at (50 - 40) / 2 = 5.
    const Case cases[] = {
        {ContentMode::scaleToFill, tall, bounds},
        {ContentMode::scaleAspectFit, wide, Rect(0, 12.5, 100, 25)},
        {ContentMode::scaleAspectFit, tall, Rect(43.75, 0, 12.5, 50)},
        {ContentMode::scaleAspectFill, wide, Rect(-50, 0, 200, 50)},
        {ContentMode::scaleAspectFill, tall, Rect(0, -175, 100, 400)},
        {ContentMode::center, wide, Rect(30, 20, 40, 10)},
        {ContentMode::topLeft, wide, Rect(0, 0, 40, 10)},
        {ContentMode::bottomRight, wide, Rect(60, 40, 40, 10)},
        {ContentMode::left, tall, Rect(0, 5, 10, 40)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contentRect(c.mode, bounds, c.image), c.expected) << static_cast<int>(c.mode);
    }
}

}  // namespace
}  // namespace ui
