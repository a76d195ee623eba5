// The offscreen context: framebuffer sizes, reading back rows top to bottom, PNG output, and
// drawing a scene into part of a framebuffer with the GL state the caller relies on afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/render/GlHeaders.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Readback.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Exercises the way from GL pixels to images and PNG data, and the drawing of a scene into one
// rectangle of a framebuffer. The fixture tests share the context and renderer of RenderTest: they
// set a size, bind the framebuffer, clear it to a known colour, draw, and check single pixels. GL
// rectangles count y from the bottom while images count rows from the top, so the expected
// positions are flipped. The PNG and creation tests need no fixture.
class OffscreenContextTest : public RenderTest {};

TEST(OffscreenContextCreation, RefusesEmptyAndHugeSizes) {
    // An empty, a negative and an oversized side. The first entry names the pair type and the
    // others follow from it.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) {
        auto result = OffscreenContext::create(w, h);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error().empty());
    }
}

TEST_F(OffscreenContextTest, ReadsRowsTopToBottom) {
    ASSERT_TRUE(context()->resize(8, 6));
    context()->bindFramebuffer();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL's first rows are the bottom ones.
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so only GL rows 0 and 1 turn red; in an image six rows high
    // these are rows 4 and 5.
    glScissor(0, 0, 8, 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    scene::Image image = context()->readPixels();
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 6);
    EXPECT_EQ(pixel(image, 3, 0).b, 255);
    EXPECT_EQ(pixel(image, 3, 3).b, 255);
    EXPECT_EQ(pixel(image, 3, 4).r, 255);
    EXPECT_EQ(pixel(image, 3, 5).r, 255);
    EXPECT_EQ(pixel(image, 3, 5).b, 0);
}

TEST_F(OffscreenContextTest, ResizeKeepsTheNewSize) {
    ASSERT_TRUE(context()->resize(20, 10));
    EXPECT_EQ(context()->width(), 20);
    EXPECT_EQ(context()->height(), 10);
    // Four bytes per pixel, with no padding between rows.
    EXPECT_EQ(context()->readPixels().pixels.size(), 20u * 10u * 4u);
    // A refused resize must leave the old size in force, which the width below confirms.
    EXPECT_FALSE(context()->resize(0, 10));
    EXPECT_EQ(context()->width(), 20);
}

TEST(PngWriter, WritesWhatDecodesToTheSamePixels) {
    scene::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) {
        // Each channel follows its own formula, alpha included, so swapped channels, mixed-up
        // pixels or a dropped alpha would show. At i = 5 the values are 200, 55, 35 and 205, all
        // within a byte.
        image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 40), std::uint8_t(255 - i * 40),
                                                 std::uint8_t(i * 7), std::uint8_t(200 + i)});
    }
    // The process id keeps test runs going on at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() /
                ("render-png-test-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writePng(path, image));
    int w = 0, h = 0, channels = 0;
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    // The bytes are already in memory, so the file goes before the checks that could end the test
    // early.
    std::filesystem::remove(path);
    // The final 4 asks for RGBA whatever the file holds, which makes the result comparable byte
    // for byte.
    unsigned char* decoded =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), decoded));
    // The decoder allocated this buffer, so it has to be released through the decoder's own
    // function.
    stbi_image_free(decoded);
}

TEST(PngWriter, RefusesImagesWhosePixelsDoNotMatchTheirSize) {
    scene::Image image;
    image.width = 4;
    image.height = 4;
    // 4 x 4 pixels need 64 bytes; 10 are too few.
    image.pixels.resize(10);
    EXPECT_FALSE(encodePng(image));
    EXPECT_FALSE(encodePng(scene::Image{}));
}

TEST_F(OffscreenContextTest, SceneDrawsIntoItsViewportOnlyAndRestoresState) {
    ASSERT_TRUE(context()->resize(64, 64));
    context()->bindFramebuffer();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Deliberately unlike the rectangle the scene is drawn into, so the check below can tell a
    // restored viewport from a leftover one.
    glViewport(3, 4, 50, 40);

    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 1, 1};
    scene->rootNode()->addChildNode(
        geometryNode(makeQuad(0.5f, 0.5f, emissiveMaterial({1, 0, 0}))));
    // The left half of the framebuffer's top half (GL rectangle: from the bottom left).
    ASSERT_TRUE(renderer->draw(*scene, *orthographicCamera(), {0, 32, 32, 32}, 0));

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 4);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_EQ(viewport[3], 40);
    // Program and vertex array start at 1 because 0 is the expected answer: a query that wrote
    // nothing would fail instead of passing.
    GLint drawBinding = 0, readBinding = 0, program = 1, vertexArray = 1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(static_cast<unsigned>(drawBinding), context()->framebuffer());
    EXPECT_EQ(static_cast<unsigned>(readBinding), context()->framebuffer());
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The viewport's GL rows 32 to 63 are image rows 0 to 31, so (16, 16) is its centre.
    scene::Image image = context()->readPixels();
    // Image rows run top down: the scene is in the top-left quarter.
    EXPECT_GT(pixel(image, 16, 16).r, 200);  // the square
    EXPECT_EQ(pixel(image, 2, 2).b, 255);    // the scene's background
    EXPECT_EQ(pixel(image, 48, 16).g, 255);  // untouched, right of the viewport
    EXPECT_EQ(pixel(image, 16, 48).g, 255);  // untouched, below it
    EXPECT_EQ(pixel(image, 48, 48).g, 255);
}

TEST_F(OffscreenContextTest, TranslucentSceneViewBlendsOverWhatWasThere) {
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 1, 1};
    scene->rootNode()->addChildNode(
        geometryNode(makeQuad(0.5f, 0.5f, emissiveMaterial({1, 0, 0}))));
    auto camera = orthographicCamera();
    // Each call clears to green first, so the three opacities never blend over one another.
    auto drawOver = [&](float opacity) {
        // The lambda returns an image, and ASSERT macros only work in functions returning void,
        // hence EXPECT.
        EXPECT_TRUE(context()->resize(64, 64));
        context()->bindFramebuffer();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The top-right quarter (GL rectangle from the bottom left).
        EXPECT_TRUE(renderer->draw(*scene, *camera, {32, 32, 32, 32}, 0, opacity));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        scene::Image image = context()->readPixels();
        dump(image);
        return image;
    };
    // The fully opaque red is measured rather than taken to be 255, and serves as the reference
    // for the half-faded one.
    Rgba opaqueSquare = pixel(drawOver(1.0f), 48, 16);
    scene::Image half = drawOver(0.5f);
    // (34, 2) lies two pixels inside the viewport's top-left corner, clear of the square; (16, 48)
    // is outside the viewport.
    Rgba square = pixel(half, 48, 16), background = pixel(half, 34, 2),
         outside = pixel(half, 16, 48);
    EXPECT_NEAR(square.r, opaqueSquare.r * 0.5, 3) << square;
    // Half of the cleared green is left: 255 x 0.5 is about 128, with 3 allowed for rounding.
    EXPECT_NEAR(square.g, 128, 3) << square;
    EXPECT_NEAR(background.b, 128, 3) << background;
    EXPECT_NEAR(background.g, 128, 3) << background;
    EXPECT_EQ(outside.g, 255) << outside;
    EXPECT_EQ(outside.b, 0) << outside;
    // At opacity 0 the draw still reports success but leaves the green as it was.
    Rgba untouched = pixel(drawOver(0.0f), 48, 16);
    EXPECT_EQ(untouched.g, 255) << untouched;
    EXPECT_EQ(untouched.r, 0) << untouched;
}

TEST_F(OffscreenContextTest, PartialRectanglesReadBackUpright) {
    ASSERT_TRUE(context()->resize(16, 16));
    context()->bindFramebuffer();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL rows 12 to 15 turn white. The rectangle read covers rows 8 to 15, so its first four image
    // rows are white and the last four black.
    glScissor(4, 12, 4, 4);  // the top rows of the rectangle read below
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    scene::Image part = readFramebufferPixels({4, 8, 4, 8});
    ASSERT_EQ(part.height, 8);
    // x counts from the rectangle's left edge: 1 here is column 5 of the framebuffer.
    EXPECT_EQ(pixel(part, 1, 0).r, 255);
    EXPECT_EQ(pixel(part, 1, 3).r, 255);
    EXPECT_EQ(pixel(part, 1, 4).r, 0);
    // A rectangle without width gives an image with no pixels.
    EXPECT_TRUE(readFramebufferPixels({0, 0, 0, 4}).pixels.empty());
}

}  // namespace
}  // namespace render::test
