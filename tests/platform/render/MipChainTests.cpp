// Mip chains made on the processor: their sizes, their averages (as light for sRGB pictures),
// and that uploading gives the texture every level.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/GlHeaders.h"
#include "platform/render/GlObjects.h"
#include "platform/render/MipChain.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

Pixels filled(int w, int h, std::initializer_list<std::uint8_t> rgba) {
    Pixels pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), rgba);
    return pixels;
}

TEST(MipChain, LevelSizesHalveDownToOnePixel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
        {6, 1, {{3, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        Pixels pixels = filled(c.width, c.height, {1, 2, 3, 4});
        auto levels = makeMipChain(c.width, c.height, pixels, false);
        std::vector<std::pair<int, int>> sizes;
        for (const MipLevel& level : levels) {
            sizes.emplace_back(level.width, level.height);
            EXPECT_EQ(level.rgba.size(), static_cast<std::size_t>(level.width * level.height * 4));
            // A flat picture stays flat at every level.
            EXPECT_EQ(level.rgba, filled(level.width, level.height, {1, 2, 3, 4}));
        }
        EXPECT_EQ(sizes, c.sizes) << c.width << "x" << c.height;
    }
}

TEST(MipChain, PixelsThatDoNotMatchTheSizeGiveNoLevels) {
    Pixels pixels = filled(4, 4, {0, 0, 0, 255});
    EXPECT_TRUE(makeMipChain(4, 5, pixels, false).empty());
    EXPECT_TRUE(makeMipChain(0, 4, {}, false).empty());
    EXPECT_TRUE(makeMipChain(-2, 8, pixels, false).empty());
}

TEST(MipChain, EachPixelIsTheRoundedMeanOfWhatItCovers) {
    // Two by two: one output pixel from four.
    Pixels square = {0, 10, 255, 255, 1, 20, 255, 255, 2, 30, 0, 0, 3, 41, 0, 0};
    auto levels = makeMipChain(2, 2, square, false);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].rgba, (Pixels{2, 25, 128, 128}));

    // An odd side folds its last column into the pixel before it: 3 x 1 gives one pixel of all
    // three.
    Pixels row = {0, 0, 0, 0, 30, 60, 90, 120, 60, 120, 180, 240};
    levels = makeMipChain(3, 1, row, false);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].rgba, (Pixels{30, 60, 90, 120}));
}

TEST(MipChain, SrgbPicturesAverageLightNotNumbers) {
    Pixels blackAndWhite = {0, 0, 0, 255, 255, 255, 255, 0};
    auto plain = makeMipChain(2, 1, blackAndWhite, false);
    auto srgb = makeMipChain(2, 1, blackAndWhite, true);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(srgb.size(), 1u);
    EXPECT_EQ(plain[0].rgba, (Pixels{128, 128, 128, 128}));
    // Half the light of white is stored as 188; alpha is not a colour and averages plainly.
    EXPECT_EQ(srgb[0].rgba, (Pixels{188, 188, 188, 128}));
}

TEST(MipChain, OpaqueGreyPicturesAreToldApart) {
    struct Case {
        Pixels rgba;
        bool isGrey;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 0, 255, 200, 200, 200, 255}, true},
             {{0, 0, 0, 255, 200, 200, 201, 255}, false},  // a tint in one pixel
             {{90, 90, 90, 254}, false},                   // not opaque
             {{}, false},
             {{1, 1, 1}, false},  // not whole pixels
         }) {
        EXPECT_EQ(isOpaqueGrey(c.rgba), c.isGrey) << ::testing::PrintToString(c.rgba);
    }
}

class MipUploadTest : public RenderTest {};

// One level of an uploaded texture, read back through a framebuffer.
Pixels readLevel(GLuint texture, int level, int w, int h) {
    GlFramebuffer framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    Pixels pixels(static_cast<std::size_t>(w * h * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

TEST_F(MipUploadTest, UploadGivesTheTextureEveryLevel) {
    // Left half red, right half blue: level 1 keeps the halves, level 2 mixes them.
    Pixels pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            pixels.insert(pixels.end(), x < 2
                                            ? std::initializer_list<std::uint8_t>{255, 0, 0, 255}
                                            : std::initializer_list<std::uint8_t>{0, 0, 255, 255});
        }
    }
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    uploadWithMipmaps(4, 4, pixels, false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(readLevel(texture.get(), 1, 2, 2),
              (Pixels{255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(readLevel(texture.get(), 2, 1, 1), (Pixels{128, 0, 128, 255}));
    context()->bindFramebuffer();
}

TEST_F(MipUploadTest, GreyPicturesAreKeptInOneChannel) {
    // Black and white columns; level 1 is their mean. Read through a framebuffer, a one-channel
    // texture shows its value in red alone (sampling reads it as grey, which the renderer's
    // look tests see).
    Pixels pixels;
    for (int i = 0; i < 8; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(i % 2 ? 255 : 0), std::uint8_t(i % 2 ? 255 : 0),
                                     std::uint8_t(i % 2 ? 255 : 0), 255});
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    uploadWithMipmaps(4, 2, pixels, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(readLevel(texture.get(), 0, 2, 1), (Pixels{0, 0, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ(readLevel(texture.get(), 1, 2, 1), (Pixels{128, 0, 0, 255, 128, 0, 0, 255}));
    context()->bindFramebuffer();
}

TEST_F(MipUploadTest, AlphaAloneIsKeptInTheRedChannelWithItsOwnMeans) {
    // Colours that differ and alphas 0, 64, 128 and 255 in a 2 x 2 picture: level 0 holds the
    // alphas, level 1 their rounded mean (112), as the full picture's alpha level would.
    const Pixels pixels{255, 0, 0, 0, 0, 255, 0, 64, 0, 0, 255, 128, 9, 9, 9, 255};
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    uploadAlphaWithMipmaps(2, 2, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(readLevel(texture.get(), 0, 2, 2),
              (Pixels{0, 0, 0, 255, 64, 0, 0, 255, 128, 0, 0, 255, 255, 0, 0, 255}));
    const std::vector<MipLevel> full = makeMipChain(2, 2, pixels, false);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(readLevel(texture.get(), 1, 1, 1), (Pixels{full[0].rgba[3], 0, 0, 255}));
    context()->bindFramebuffer();
}

}  // namespace
}  // namespace render::test
