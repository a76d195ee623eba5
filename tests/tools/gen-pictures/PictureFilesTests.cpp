/*
 * Checks the pictures in the app's resource folder against a list kept here, and the generator
 * against those same pictures. Shape and colour rules work on pixels decoded to RGBA, while the
 * generator test compares raw bytes. The list drives the checks of each file and also fixes how
 * many files the generator may write, so a new picture needs an entry here as well as in the
 * generator. The bundle has to be built before the tests run, since they read it from disk.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "tests/support/TempFolder.h"
#include "tools/gen-pictures/PictureCatalog.h"
#include "tools/gen-pictures/PictureGenerator.h"

namespace assetgen::pictures {
namespace {

namespace fs = std::filesystem;

// A PNG read back from disk, always as RGBA.
struct Png {
    int width = 0;
    int height = 0;
    int channels = 0;  // as stored in the file
    std::vector<std::uint8_t> rgba;

    // Rows follow each other without padding, four bytes to a pixel, and the caller keeps x and y
    // in range. In a picture 240 wide, pixel (1, 2) starts at byte (2 * 240 + 1) * 4 = 1924.
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

std::optional<Png> readPng(const fs::path& file) {
    int w, h, c;
    // The pointer releases stb's buffer on both ways out. The sizes are set only by a successful
    // load, so they are read after the null check.
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.string().c_str(), &w, &h, &c, 4), stbi_image_free);
    if (!data) return std::nullopt;
    Png png{w, h, c, {}};
    png.rgba.assign(data.get(), data.get() + std::size_t(w) * h * 4);
    return png;
}

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty vector, which
// then differs from any generated file with content.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A colour icon has clear rounded corners around an opaque square.
enum class Kind { mask, colour, icon };
struct Expected {
    std::string folder;
    std::string name;
    double width, height;  // points
    Kind kind;
};

const std::string kApp = "pictures";
const std::string kFramework = "Keystone_Keystone.bundle/pictures";

// The loops and single entries come to 49 pictures. Sizes are in points; the tests multiply them
// by the scale.
std::vector<Expected> expectedPictures() {
    std::vector<Expected> list;
    for (const char* key :
         {"0",        "1",      "2",      "3",          "4",     "5",      "6",
          "7",        "8",      "9",      "period",     "comma", "add",    "subtract",
          "multiply", "divide", "equals", "percentage", "clear", "delete", "negative"}) {
        list.push_back({kApp, std::string("button-") + key, 80, 80, Kind::mask});
    }
    for (const char* op : {"add", "subtract", "multiply", "divide", "equals"}) {
        list.push_back({kApp, std::string("readout-") + op, 20, 20, Kind::mask});
    }
    list.push_back({kApp, "menu-icon-sound", 32, 32, Kind::mask});
    list.push_back({kApp, "message-bricks", 320, 200, Kind::colour});
    list.push_back({kApp, "Tuffet-Launch", 390, 844, Kind::colour});
    for (const char* icon : {"guide", "support", "rating", "shop", "email", "terms", "website"}) {
        list.push_back({kFramework, std::string("menu-icon-") + icon, 32, 32, Kind::mask});
    }
    list.push_back({kFramework, "icon-close", 32, 32, Kind::mask});
    list.push_back({kFramework, "button-menu", 40, 40, Kind::mask});
    list.push_back({kFramework, "badge-yellow", 28, 20, Kind::mask});
    list.push_back({kFramework, "buttonPrimaryRound54", 48, 54, Kind::mask});
    list.push_back({kFramework, "menu-skin-highlight", 84, 84, Kind::mask});
    list.push_back({kFramework, "message-lumioapp", 320, 200, Kind::colour});
    for (const char* app : {"lumio", "tallyo", "metrano", "dicey", "plumb", "hourly"}) {
        list.push_back({kFramework, std::string("app-icon-") + app, 64, 64, Kind::icon});
    }
    list.push_back({kFramework, "maker-logo", 44, 44, Kind::mask});
    return list;
}

TEST(PictureFiles, EveryPictureIsInTheBundleAtBothScales) {
    const fs::path bundle = core::resourcesDirectory();
    for (const auto& expected : expectedPictures()) {
        for (int scale : {2, 3}) {
            const auto file =
                bundle / expected.folder / (expected.name + "@" + std::to_string(scale) + "x.png");
            SCOPED_TRACE(file.string());
            auto png = readPng(file);
            ASSERT_TRUE(png) << "missing or unreadable";
            EXPECT_EQ(png->width, int(expected.width * scale));
            EXPECT_EQ(png->height, int(expected.height * scale));
            std::size_t opaque = 0, clear = 0, nonWhite = 0;
            // Partly clear pixels, such as smoothed edges, count as neither opaque nor clear. The
            // white test ignores alpha, so even fully clear pixels of a mask must hold white.
            for (std::size_t i = 0; i < png->rgba.size(); i += 4) {
                if (png->rgba[i + 3] == 255) ++opaque;
                if (png->rgba[i + 3] == 0) ++clear;
                if (png->rgba[i] != 255 || png->rgba[i + 1] != 255 || png->rgba[i + 2] != 255) {
                    ++nonWhite;
                }
            }
            const std::size_t pixels = png->rgba.size() / 4;
            if (expected.kind == Kind::mask) {
                // A drawn shape with an outline: solid inside, empty around, white throughout.
                EXPECT_GT(opaque, 0u);
                EXPECT_GT(clear, 0u);
                EXPECT_EQ(nonWhite, 0u);
                // Decoding to RGBA would supply an alpha of 255 if the file had none, so the
                // stored channel count is checked as well.
                EXPECT_EQ(png->channels, 4);
            } else if (expected.kind == Kind::icon) {
                // Whole-number arithmetic: an icon of 128 x 128 has 16384 pixels, and more than
                // 13107 of them must be opaque. The rest is room for the corners and their
                // smoothed edges.
                EXPECT_GT(opaque, pixels * 8 / 10);
                EXPECT_GT(clear, 0u);
                EXPECT_GT(nonWhite, pixels / 2);
            } else {
                EXPECT_EQ(opaque, pixels);
                EXPECT_GT(nonWhite, pixels / 2);
            }
        }
    }
}

// The bounding box of pixels at least half covered.
struct Ink {
    // The edges start the wrong way round, so the first inked pixel sets all four. A picture
    // without ink keeps these values. Right and bottom are the last inked pixels, not one past
    // them.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink inkOf(const Png& png) {
    Ink ink;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            if (png.at(x, y)[3] < 128) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TEST(PictureFiles, KeyCharactersShareABaselineAndAreCentred) {
    const fs::path folder = core::resourcesDirectory() / kApp;
    // A picture that cannot be read is recorded as a failure but does not stop the test. The empty
    // Ink returned for it lies far outside the ranges compared below.
    auto key = [&](const std::string& name) {
        auto png = readPng(folder / ("button-" + name + "@3x.png"));
        EXPECT_TRUE(png) << name;
        return png ? inkOf(*png) : Ink{};
    };
    // Flat-bottomed digits and the clear key's letter sit on one baseline; round ones dip
    // only by their overshoot.
    const int baseline = key("1").bottom;
    for (const char* flat : {"2", "4", "7"})
        EXPECT_NEAR(key(flat).bottom, baseline, 1) << flat;
    for (const char* round : {"0", "3", "5", "6", "8", "9", "clear"}) {
        EXPECT_NEAR(key(round).bottom, baseline, 3) << round;
    }
    EXPECT_NEAR(key("period").bottom, baseline, 3);
    EXPECT_GT(key("comma").bottom, baseline);  // the tail hangs below
    // Digits are as tall as each other; symbols sit on the digits' middle.
    const Ink one = key("1");
    const double middle = (one.top + one.bottom) / 2.0;
    for (const char* symbol : {"add", "subtract", "multiply", "divide", "equals", "delete"}) {
        const Ink ink = key(symbol);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, middle, 2) << symbol;
    }
    // Every key's ink is centred horizontally on the picture (240 pixels wide at @3x).
    for (const char* name : {"0", "1", "7", "period", "comma", "add", "equals", "percentage",
                             "clear", "delete", "negative"}) {
        const Ink ink = key(name);
        // Columns run from 0 to 239 and both ink edges are inclusive, so the exact middle is (0 +
        // 239) / 2 = 119.5, not 120.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 119.5, 2.0) << name;
    }
}

TEST(PictureFiles, NoiseTextureTilesWithoutSeams) {
    auto png = readPng(core::resourcesDirectory() / kApp / "noise-perlin-1024.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 1024);
    ASSERT_EQ(png->height, 1024);
    EXPECT_EQ(png->channels, 1);
    // Decoding a one-channel picture to RGBA copies the grey into red, green and blue, so reading
    // the first byte is enough.
    auto grey = [&](int x, int y) { return double(png->at(x, y)[0]); };

    // Steps between neighbours across the wrap-around edges must look like steps inside.
    double inside = 0, acrossX = 0, acrossY = 0, sum = 0, sumSq = 0;
    const int n = 1024;
    for (int i = 0; i < n; ++i) {
        // Each turn adds two steps, one across columns 511 and 512 and one across the same rows,
        // hence the division by 2 * n below.
        inside += std::abs(grey(511, i) - grey(512, i)) + std::abs(grey(i, 511) - grey(i, 512));
        acrossX += std::abs(grey(n - 1, i) - grey(0, i));
        acrossY += std::abs(grey(i, n - 1) - grey(i, 0));
    }
    inside /= 2 * n;
    acrossX /= n;
    acrossY /= n;
    // When tiled, the last column lies beside the first. If neighbours inside differ by 2 on
    // average, the step across the edge must stay under 1.5 * 2 + 1 = 4; the added 1 leaves room
    // when the inner steps are tiny.
    EXPECT_LT(acrossX, 1.5 * inside + 1);
    EXPECT_LT(acrossY, 1.5 * inside + 1);
    // And the two edges are not simply alike: a shifted comparison differs much more.
    double far = 0;
    for (int i = 0; i < n; ++i)
        far += std::abs(grey(0, i) - grey(n / 2, i));
    EXPECT_GT(far / n, 3 * acrossX);

    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            sum += grey(x, y);
            sumSq += grey(x, y) * grey(x, y);
        }
    }
    // The spread is the standard deviation, taken as the mean of the squares less the square of
    // the mean.
    const double mean = sum / (n * n), spread = std::sqrt(sumSq / (n * n) - mean * mean);
    EXPECT_GT(spread, 15);  // real texture, not a flat grey
    EXPECT_GT(mean, 100);
    EXPECT_LT(mean, 220);
}

TEST(PictureFiles, GeneratorWritesIdenticalBytesEveryRunAndMatchesTheBundle) {
    ::test::TempFolder temp;
    const auto first = temp / "first";
    const auto second = temp / "second";
    std::string error;
    // Two runs into separate folders: anything that varies from run to run, such as a time or an
    // unseeded random number, would show as differing bytes.
    ASSERT_TRUE(writePictures(first, CALC_KEY_FONT, &error)) << error;
    ASSERT_TRUE(writePictures(second, CALC_KEY_FONT, &error)) << error;

    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(first)) {
        // Paths are kept relative to the first output so that they can be looked up under the
        // second and under the bundle. Subfolders therefore have to match as well as names.
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), first));
    }
    // Every expected picture twice, the noise texture once.
    EXPECT_EQ(files.size(), expectedPictures().size() * 2 + 1);
    for (const auto& file : files) {
        const auto bytes = readBytes(first / file);
        EXPECT_EQ(bytes, readBytes(second / file)) << file;
        EXPECT_EQ(bytes, readBytes(core::resourcesDirectory() / file)) << file;
    }
}

TEST(PictureFiles, MissingFontIsReported) {
    std::string error;
    ::test::TempFolder temp;
    const auto folder = temp / "pictures";
    EXPECT_FALSE(writePictures(folder, folder / "no-such-font.otf", &error));
    EXPECT_NE(error.find("cannot load font"), std::string::npos) << error;
    // The font has to be loaded before any picture folder is made, so a failed run leaves no
    // half-filled output behind.
    EXPECT_FALSE(fs::exists(folder / kApp));
}

TEST(PictureCatalog, NamesFilesWithScaleSuffixes) {
    EXPECT_EQ(pictureFileName("button-7", 3), "button-7@3x.png");
    EXPECT_EQ(pictureFileName("noise-perlin-1024", 1), "noise-perlin-1024.png");
    std::set<std::string> names;
    for (const auto& spec : pictureCatalog()) {
        // Insertion reports false for a name already present. The name alone must be unique,
        // without regard to folder.
        EXPECT_TRUE(names.insert(spec.name).second) << "twice: " << spec.name;
    }
}

}  // namespace
}  // namespace assetgen::pictures
