#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoDecoder.h"
#include "tests/support/TempFolder.h"
#include "tools/gen-video/IntroFrames.h"
#include "tools/gen-video/IntroVideo.h"

namespace assetgen::video {
namespace {

namespace fs = std::filesystem;

std::vector<char> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double meanBrightness(const ui::Image& image) {
    const auto& rgba = image.rgba();
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return sum / (rgba.size() / 4 * 3);
}

IntroSettings smallSettings() {
    IntroSettings settings;
    settings.width = 64;
    settings.height = 128;
    settings.framesPerSecond = 10;
    settings.seconds = 1;
    return settings;
}

TEST(IntroVideo, BundleHoldsASmallPortraitVideoWithSound) {
    const fs::path file = core::resourcesDirectory() / kIntroFileName;
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LT(fs::file_size(file), 1'500'000u);

    std::string error;
    auto decoder = ::video::VideoDecoder::open(file, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->width(), 390);
    EXPECT_EQ(decoder->height(), 844);
    EXPECT_NEAR(decoder->frameRate(), 30, 0.01);
    EXPECT_GE(decoder->duration(), 4.0);
    EXPECT_LE(decoder->duration(), 6.0);

    // Something to see in the middle; black at the very end, where the intro text takes over.
    std::vector<double> brightness;
    while (auto frame = decoder->next())
        brightness.push_back(meanBrightness(*frame->image));
    ASSERT_GE(brightness.size(), 120u);
    const double brightest = *std::max_element(brightness.begin(), brightness.end());
    EXPECT_GT(brightest, 25);
    EXPECT_LT(brightness.back(), 3);

    auto sound = ::video::VideoDecoder::decodeAudio(file, &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_NEAR(sound->duration(), decoder->duration(), 0.2);
}

TEST(IntroVideo, SameInputsGiveTheSameBytesAndNoLeftovers) {
    testsupport::TempFolder first, second;
    std::string error;
    ASSERT_TRUE(writeIntroVideo(first.path(), CALC_KEY_FONT, CALC_FFMPEG, smallSettings(), &error))
        << error;
    ASSERT_TRUE(writeIntroVideo(second.path(), CALC_KEY_FONT, CALC_FFMPEG, smallSettings(), &error))
        << error;
    const auto bytes = readBytes(first.path() / kIntroFileName);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes, readBytes(second.path() / kIntroFileName));
    const auto entries = std::distance(fs::directory_iterator(first.path()), {});
    EXPECT_EQ(entries, 1);
}

TEST(IntroVideo, FailuresAreReportedAndLeaveNoFile) {
    struct Case {
        const char* name;
        fs::path font;
        fs::path ffmpeg;
        int width;
    };
    const Case cases[] = {
        {"no such program", CALC_KEY_FONT, "/nonexistent/ffmpeg", 64},
        {"a program that fails", CALC_KEY_FONT, "/bin/false", 64},
        {"no such font", "/nonexistent/font.otf", CALC_FFMPEG, 64},
        {"odd width", CALC_KEY_FONT, CALC_FFMPEG, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        IntroSettings settings = smallSettings();
        settings.width = c.width;
        std::string error;
        EXPECT_FALSE(writeIntroVideo(folder.path(), c.font, c.ffmpeg, settings, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 0);
    }
}

TEST(IntroFramesTest, FramesArePureFunctionsOfTheirIndexAndChangeOverTime) {
    auto font = pictures::Font::load(CALC_KEY_FONT);
    ASSERT_TRUE(font);
    const IntroFrames frames(*font, smallSettings());
    const auto middle = frames.draw(5);
    ASSERT_EQ(middle.size(), 64u * 128u * 3u);
    EXPECT_EQ(middle, frames.draw(5));
    EXPECT_NE(middle, frames.draw(4));
    const IntroFrames again(*font, smallSettings());
    EXPECT_EQ(middle, again.draw(5));
}

}  // namespace
}  // namespace assetgen::video
