// calc-cli render: a glTF file drawn offscreen to a PNG, checked by pixel rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/core/Log.h"
#include "platform/render/OffscreenContext.h"
#include "tests/platform/scene/SceneTestSupport.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using json = nlohmann::json;

// A decoded picture with four bytes per pixel, RGBA, rows running from the top. As constructed it
// is 0 by 0 without pixels.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Gives the first of the pixel's four bytes. It needs x below width and y below height: in a
    // picture 40 wide, (20, 15) starts at byte (15 * 40 + 20) * 4 = 2480.
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
};

// A red unlit square in front of an orthographic camera on a blue background; the square
// slides out of view to the right over two seconds.
scene::test::GltfWriter stageFile(bool withCamera) {
    scene::test::GltfWriter w;
    // The base colour is black, so the red comes from the emissive factor and does not depend on a
    // light in the scene.
    w.doc["materials"] = json::array(
        {{{"pbrMetallicRoughness",
           {{"baseColorFactor", {0, 0, 0, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}},
          {"emissiveFactor", {1, 0, 0}}}});
    int quad = w.addQuadMesh(-0.5f, -0.5f, 0.5f, 0.5f, 0);
    int square = w.addNode({{"name", "square"}, {"mesh", quad}});
    // The order matters: a render without --camera is expected to use "main". Its ymag of 1 shows
    // 2 units of height, so the square of 1 unit fills half of it; the ymag of 4 in "wide" shows 8
    // units. Both stand at z 5, and glTF cameras look down the negative z axis, towards the
    // square.
    if (withCamera) {
        w.doc["cameras"] = json::array(
            {{{"type", "orthographic"},
              {"orthographic", {{"xmag", 1}, {"ymag", 1}, {"znear", 0.1}, {"zfar", 50}}}},
             {{"type", "orthographic"},
              {"orthographic", {{"xmag", 4}, {"ymag", 4}, {"znear", 0.1}, {"zfar", 50}}}}});
        w.addNode({{"name", "main"}, {"camera", 0}, {"translation", {0, 0, 5}}});
        w.addNode({{"name", "wide"}, {"camera", 1}, {"translation", {0, 0, 5}}});
    }
    w.doc["scenes"][0]["extras"] = {{"backgroundColor", {0, 0, 1}}};
    // Two keys, the origin at 0 s and x = 10 at 2 s. The sampler names no interpolation, which in
    // glTF means linear, so the square moves 5 units a second.
    int times = w.addFloats({0, 2}, "SCALAR");
    int moves = w.addFloats({0, 0, 0, 10, 0, 0}, "VEC3");
    w.doc["animations"] = json::array(
        {{{"name", "slide"},
          {"samplers", json::array({{{"input", times}, {"output", moves}}})},
          {"channels", json::array({{{"sampler", 0},
                                     {"target", {{"node", square}, {"path", "translation"}}}}})}}});
    return w;
}

class RenderCommandTest : public testing::Test {
protected:
    void SetUp() override {
        // A small context is tried first, so a machine without offscreen GL skips these tests
        // instead of failing them.
        auto probe = render::OffscreenContext::create(4, 4);
        if (!probe) GTEST_SKIP() << "No offscreen GL ES 3 context: " << probe.error();
        // One folder per test and process: ctest runs tests in parallel processes.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ =
            std::filesystem::path(testing::TempDir()) /
            ("calc-cli-render-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped. Then folder_ is still empty and there is
        // nothing to remove.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // The name is fixed, so a second call in the same test would replace the first scene.
    std::string writeScene(const scene::test::GltfWriter& writer) {
        auto path = folder_ / "stage.glb";
        auto bytes = writer.glb();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Returns the exit status and keeps the error text in errors, where the assertions can print
    // it. Each run overwrites the text of the one before, so it has to be checked before the next
    // run.
    int run(const std::vector<std::string>& args) {
        test::CliRun result = test::runCli(args);
        errors = result.err;
        return result.status;
    }

    // Asks for four channels whatever the file holds, which is what Png::at counts on. If the file
    // cannot be decoded, pixels stays empty, so the tests check the exit status before they look
    // at a pixel.
    Png read(const std::string& path) {
        Png png;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
        if (!data) return png;
        png.pixels.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
        stbi_image_free(data);
        return png;
    }

    std::string out() const { return (folder_ / "out.png").string(); }

    std::filesystem::path folder_;
    std::string errors;
};

// The limits of isRed and isBlue cannot both hold for one pixel, so a pixel that passes one is
// surely not the other.
bool isRed(const std::uint8_t* p) {
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool isBlue(const std::uint8_t* p) {
    return p[0] < 5 && p[1] < 5 && p[2] > 250;
}

TEST_F(RenderCommandTest, WritesThePictureThroughTheFirstCamera) {
    std::string scene = writeScene(stageFile(true));
    // A size that is not square shows width and height being mixed up, both in the option and in
    // the file.
    ASSERT_EQ(run({"render", scene, out(), "--size", "40x30"}), 0) << errors;
    Png png = read(out());
    ASSERT_EQ(png.width, 40);
    ASSERT_EQ(png.height, 30);
    EXPECT_TRUE(isRed(png.at(20, 15)));
    EXPECT_TRUE(isBlue(png.at(1, 1)));
    EXPECT_TRUE(isBlue(png.at(38, 28)));
}

TEST_F(RenderCommandTest, NamedCameraAndTimeChangeWhatIsSeen) {
    std::string scene = writeScene(stageFile(true));
    // Through the wide camera the square is small: 1/8 of the height.
    ASSERT_EQ(run({"render", scene, out(), "--size", "64x64", "--camera", "wide"}), 0) << errors;
    Png wide = read(out());
    EXPECT_TRUE(isRed(wide.at(32, 32)));
    // The wide view puts 8 units on 64 pixels, 8 pixels to the unit, so the square covers rows 28
    // to 36 and row 20 is background.
    EXPECT_TRUE(isBlue(wide.at(32, 20)));
    // Halfway through the slide the square has moved five units right, out of the main view.
    ASSERT_EQ(run({"render", scene, out(), "--size", "64x64", "--time", "1"}), 0) << errors;
    // At 1 s the square spans x 4.5 to 5.5, while the main view ends at 1.
    EXPECT_TRUE(isBlue(read(out()).at(32, 32)));
    // Through the wide camera, at 0.5 s it is 2.5 units right: inside, right of the centre.
    ASSERT_EQ(run({"render", scene, out(), "--size", "64x64", "--camera", "wide", "--time", "0.5"}),
              0)
        << errors;
    Png moved = read(out());
    EXPECT_TRUE(isBlue(moved.at(32, 32)));
    // 2.5 units at 8 pixels each are 20 pixels, the middle of the moved square, which spans
    // columns 48 to 56.
    EXPECT_TRUE(isRed(moved.at(32 + 20, 32)));
}

TEST_F(RenderCommandTest, FileWithoutCameraGetsOneShowingItAll) {
    std::string scene = writeScene(stageFile(false));
    ASSERT_EQ(run({"render", scene, out(), "--size", "48x48"}), 0) << errors;
    Png png = read(out());
    ASSERT_EQ(png.width, 48);
    // The camera made for the file must centre the square and leave some background around it.
    EXPECT_TRUE(isRed(png.at(24, 24)));
    EXPECT_TRUE(isBlue(png.at(1, 1)));
}

TEST_F(RenderCommandTest, DefaultSizeIsAPhoneScreenAtTwiceItsPoints) {
    std::string scene = writeScene(stageFile(true));
    ASSERT_EQ(run({"render", scene, out()}), 0) << errors;
    Png png = read(out());
    // Twice 390 by 844 points.
    EXPECT_EQ(png.width, 780);
    EXPECT_EQ(png.height, 1688);
}

TEST_F(RenderCommandTest, FailuresExitWithAMessage) {
    core::LogCapture log;
    std::string scene = writeScene(stageFile(true));
    EXPECT_EQ(run({"render", (folder_ / "missing.glb").string(), out()}), 1);
    EXPECT_NE(errors.find("cannot load"), std::string::npos) << errors;
    std::ofstream(folder_ / "broken.glb") << "not a scene";
    EXPECT_EQ(run({"render", (folder_ / "broken.glb").string(), out()}), 1);
    // A node named "square" does exist, but it carries a mesh. The name alone must not be enough
    // to be taken as a camera.
    EXPECT_EQ(run({"render", scene, out(), "--camera", "square"}), 1);
    EXPECT_NE(errors.find("no camera node named square"), std::string::npos) << errors;
    // The command is expected to report the missing folder, not to create it.
    EXPECT_EQ(run({"render", scene, (folder_ / "no-such-folder" / "out.png").string()}), 1);
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
}

TEST_F(RenderCommandTest, BadArgumentsAreUsageErrors) {
    std::string scene = writeScene(stageFile(true));
    // "0x10" is a width of 0 and a height of 10, not a hexadecimal number; "10x" lacks its height,
    // and 9000 is over the accepted width. Each must give 2, unlike the failures above, whose
    // arguments are well formed.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"render", scene},
                                               {"render", scene, out(), "extra"},
                                               {"render", scene, out(), "--size", "0x10"},
                                               {"render", scene, out(), "--size", "10x"},
                                               {"render", scene, out(), "--size", "9000x10"},
                                               {"render", scene, out(), "--time", "-1"},
                                               {"render", scene, out(), "--time", "soon"},
                                               {"render", scene, out(), "--camera"},
                                               {"render", scene, out(), "--zoom", "2"}}) {
        EXPECT_EQ(run(args), 2) << args.back();
    }
}

// theme-picture renders a theme of the real bundle (the tests' resources folder).
TEST_F(RenderCommandTest, ThemePictureCentresTheRowInThePicture) {
    core::LogCapture quiet;
    ASSERT_EQ(run({"theme-picture", "karat", out(), "--size", "60x60", "--text", "8"}), 0)
        << errors;
    Png png = read(out());
    ASSERT_EQ(png.width, 60);
    ASSERT_EQ(png.height, 60);
    // Gold where the 8's strokes cross, deep navy in the corner.
    const std::uint8_t* middle = png.at(30, 30);
    const std::uint8_t* corner = png.at(1, 1);
    // The sum is computed as int, so a bright corner cannot wrap round past 255. Comparing the two
    // pixels instead of testing fixed colours leaves room for changes in the lighting.
    EXPECT_GT(middle[0], corner[0] + 40);
    EXPECT_GT(middle[0], middle[2]);
    EXPECT_LT(corner[0], corner[2]);
}

TEST_F(RenderCommandTest, ThemePictureFailures) {
    core::LogCapture quiet;
    EXPECT_EQ(run({"theme-picture", "nosuchtheme", out()}), 1);
    // "?" is accepted as an argument and fails only because the theme has no model for it, so it
    // gives 1; the empty text below is already a usage error.
    EXPECT_EQ(run({"theme-picture", "karat", out(), "--text", "?"}), 1);
    EXPECT_NE(errors.find("no model for '?'"), std::string::npos) << errors;
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"theme-picture", "karat"},
                                               {"theme-picture", "karat", out(), "--size", "0x10"},
                                               {"theme-picture", "karat", out(), "--text", ""},
                                               {"theme-picture", "karat", out(), "--text"},
                                               {"theme-picture", "karat", out(), "--zoom", "2"}}) {
        EXPECT_EQ(run(args), 2) << args.back();
    }
}

}  // namespace
}  // namespace calc::cli
