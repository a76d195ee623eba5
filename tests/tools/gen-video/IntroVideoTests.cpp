/*
 * Checks the intro video at three levels: the finished file in the resources folder, the function
 * that encodes one, and the motion and frame code underneath. The finished file is decoded and
 * judged by mean brightness and by differences between frames, because encoding alters pixels,
 * while drawn frames are compared byte for byte. The encoding tests make small one-second videos
 * in temporary folders with the program named by CALC_FFMPEG. The settled time ties the levels
 * together: from then on the poses, the drawn frames and the decoded frames all have to stand
 * still.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <numeric>
#include <vector>

#include "app/display/Themes.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoDecoder.h"
#include "tests/support/TempFolder.h"
#include "tools/gen-video/IntroFrames.h"
#include "tools/gen-video/IntroMotion.h"
#include "tools/gen-video/IntroVideo.h"

namespace assetgen::video {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTheme = "graphite";

std::vector<char> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Averages red, green and blue and skips alpha, which would otherwise lift the mean of a black
// picture. A single pixel of 30, 60, 90 gives 180 / 3 = 60. The image needs at least one pixel, or
// the division has no meaning.
double meanBrightness(const ui::Image& image) {
    const auto& rgba = image.rgba();
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return sum / (rgba.size() / 4 * 3);
}

// Mean absolute difference of the colour channels.
double difference(const ui::Image& a, const ui::Image& b) {
    const auto& x = a.rgba();
    const auto& y = b.rgba();
    // Different sizes count as wholly different, which also keeps the shared index within both
    // images.
    if (x.size() != y.size()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c)
            sum += std::abs(int(x[i + c]) - int(y[i + c]));
    }
    return sum / (x.size() / 4 * 3);
}

// Small and short so that encoding stays quick: one second at ten frames a second. The sides are
// even on purpose, as an odd width is one of the failures tested below.
IntroSettings smallSettings() {
    IntroSettings settings;
    settings.width = 64;
    settings.height = 128;
    settings.framesPerSecond = 10;
    settings.seconds = 1;
    return settings;
}

IntroSources bundleSources() {
    return {core::resourcesDirectory(), kTheme, CALC_FFMPEG};
}

// Gives null when the theme can't be loaded. IntroFrames::make refuses a null theme, so its
// callers see a failed make instead of a crash.
calc::ThemePtr loadTheme() {
    core::LogCapture quiet;
    auto loaded = calc::Themes().loadTheme(kTheme, calc::ThemeParts::all());
    return loaded.theme ? *loaded.theme : nullptr;
}

TEST(IntroVideo, BundleHoldsAnEightSecondPortraitVideoThatEndsStill) {
    const fs::path file = core::resourcesDirectory() / kIntroFileName;
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LT(fs::file_size(file), 1'500'000u);

    std::string error;
    auto decoder = ::video::VideoDecoder::open(file, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->width(), 390);
    EXPECT_EQ(decoder->height(), 844);
    EXPECT_NEAR(decoder->frameRate(), 30, 0.01);
    EXPECT_NEAR(decoder->duration(), 8.0, 0.1);

    std::vector<std::shared_ptr<const ui::Image>> frames;
    while (auto frame = decoder->next())
        frames.push_back(frame->image);
    // Eight seconds at 30 frames a second make 240 frames, so up to five may be absent. The check
    // also guards the fixed indexes below, the highest of which is 141.
    ASSERT_GE(frames.size(), 235u);
    // Out of black at the start.
    EXPECT_LT(meanBrightness(*frames.front()), 3);
    // Characters on the move while they arrive (two seconds in) and while they turn.
    EXPECT_GT(difference(*frames[60], *frames[66]), 0.5);
    // Frames 135 and 141 lie at 4.5 and 4.7 seconds. The pairs are six frames apart so that real
    // movement stands out from encoding noise.
    EXPECT_GT(difference(*frames[135], *frames[141]), 0.5);
    // The last second and more is one lit, still picture (up to the encoder's noise).
    const IntroMotion motion(7, 8);
    // Rounds up to the first frame at or after the settled time: 6.51 s would give 195.3, hence
    // frame 196. The count of characters and the seconds given to the motion have to match those
    // the bundled video was made with.
    const auto settled = static_cast<std::size_t>(std::ceil(motion.settledTime() * 30));
    // Requires more than 30 frames, or one second, after the settled one, and so keeps the loop
    // below from passing with nothing to compare.
    ASSERT_LT(settled + 30, frames.size());
    const ui::Image& last = *frames.back();
    // A video that faded to black would be still as well, so the last picture also has to be lit.
    EXPECT_GT(meanBrightness(last), 25);
    for (std::size_t i = settled; i < frames.size(); ++i)
        EXPECT_LT(difference(*frames[i], last), 0.1) << "frame " << i;

    auto sound = ::video::VideoDecoder::decodeAudio(file, &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_NEAR(sound->duration(), decoder->duration(), 0.2);
}

TEST(IntroVideo, SameInputsGiveTheSameBytesAndNoLeftovers) {
    ::test::TempFolder first, second;
    std::string error;
    core::LogCapture quiet;
    ASSERT_TRUE(writeIntroVideo(first.path(), bundleSources(), smallSettings(), &error)) << error;
    ASSERT_TRUE(writeIntroVideo(second.path(), bundleSources(), smallSettings(), &error)) << error;
    const auto bytes = readBytes(first.path() / kIntroFileName);
    // A file that can't be opened reads as empty, and two empty results would be equal. The size
    // check rules that out before the comparison.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes, readBytes(second.path() / kIntroFileName));
    // Counts what is in the output folder; exactly one entry means that no intermediate file was
    // left beside the video.
    const auto entries = std::distance(fs::directory_iterator(first.path()), {});
    EXPECT_EQ(entries, 1);
}

TEST(IntroVideo, FailuresAreReportedAndLeaveNoFile) {
    struct Case {
        const char* name;
        fs::path bundle;
        const char* theme;
        fs::path ffmpeg;
        int width;
    };
    const fs::path bundle = core::resourcesDirectory();
    // Each case changes one thing in an otherwise working setup. /bin/false starts but exits with
    // a failure, which is a different path from a program that can't be started at all.
    const Case cases[] = {
        {"no such program", bundle, kTheme, "/nonexistent/ffmpeg", 64},
        {"a program that fails", bundle, kTheme, "/bin/false", 64},
        {"no bundle folder", "/nonexistent/bundle", kTheme, CALC_FFMPEG, 64},
        {"a theme the bundle lacks", bundle, "bricks", CALC_FFMPEG, 64},
        {"odd width", bundle, kTheme, CALC_FFMPEG, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::test::TempFolder folder;
        IntroSettings settings = smallSettings();
        settings.width = c.width;
        std::string error;
        core::LogCapture quiet;
        EXPECT_FALSE(
            writeIntroVideo(folder.path(), {c.bundle, c.theme, c.ffmpeg}, settings, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 0);
    }
}

TEST(IntroMotionTest, CharactersArriveInOrderOutOfNothing) {
    const IntroMotion motion(7, 8);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const double arrival = motion.arrivalTime(i);
        if (i > 0) {
            EXPECT_GT(arrival, motion.arrivalTime(i - 1));
        }
        // Compared exactly: a character has no size at all before its arrival, not merely a small
        // one. The samples lie 0.01 s before and 0.2 s after the arrival, the second being partway
        // through the entrance.
        EXPECT_EQ(motion.character(i, arrival - 0.01).scale, 0.0f);
        const auto arriving = motion.character(i, arrival + 0.2);
        EXPECT_GT(arriving.scale, 0.0f);
        EXPECT_LT(arriving.scale, 1.0f);
        // Still away from its place and turned.
        EXPECT_GT(glm::length(arriving.offset), 0.5f);
        EXPECT_GT(std::abs(arriving.turn), 0.5f);
    }
    EXPECT_EQ(motion.brightness(0), 0);
    EXPECT_LT(motion.glow(0.5), 0.01);
}

TEST(IntroMotionTest, EverythingRestsFromTheSettledTimeOn) {
    struct Case {
        int characters;
        double seconds;
    };
    for (const Case& c : {Case{7, 8}, Case{7, 1}, Case{3, 8}, Case{10, 8}}) {
        SCOPED_TRACE(std::to_string(c.characters) + " characters in " + std::to_string(c.seconds));
        const IntroMotion motion(c.characters, c.seconds);
        const double settled = motion.settledTime();
        // The end is still for more than a tenth of the video.
        EXPECT_LT(settled, c.seconds * 0.9);
        // Samples the first settled moment, the middle of the still part and the very end, so
        // movement that starts again later is likely to be caught.
        for (double t : {settled, (settled + c.seconds) / 2, c.seconds}) {
            for (int i = 0; i < c.characters; ++i) {
                const auto pose = motion.character(i, t);
                EXPECT_NEAR(glm::length(pose.offset), 0, 1e-6);
                // No turn, or a whole one.
                EXPECT_NEAR(std::remainder(pose.turn, 2 * std::numbers::pi), 0, 1e-5);
                EXPECT_NEAR(pose.scale, 1, 1e-6);
            }
            const auto camera = motion.camera(t);
            EXPECT_NEAR(camera.yaw, 0, 1e-5);
            EXPECT_NEAR(camera.pitch, IntroMotion::kRestPitch, 1e-5);
            EXPECT_NEAR(camera.distance, 1, 1e-6);
            EXPECT_EQ(motion.brightness(t), 1);
            EXPECT_NEAR(motion.glow(t), 1, 1e-9);
        }
        // Just before, something still moves.
        const double before = settled - c.seconds * 0.02;
        bool moving = std::abs(motion.camera(before).yaw) > 1e-4 ||
                      std::abs(motion.camera(before).distance - 1) > 1e-5;
        for (int i = 0; i < c.characters; ++i) {
            const auto pose = motion.character(i, before);
            moving = moving || glm::length(pose.offset) > 1e-4 ||
                     std::abs(std::remainder(pose.turn, 2 * std::numbers::pi)) > 1e-4;
        }
        EXPECT_TRUE(moving);
    }
}

TEST(IntroFramesTest, FramesArePureFunctionsOfTheirIndexAndEndOnOnePicture) {
    IntroSettings settings = smallSettings();
    // Enough frames for a few still ones at the end.
    settings.framesPerSecond = 20;
    std::string error;
    auto frames = IntroFrames::make(loadTheme(), settings, &error);
    ASSERT_TRUE(frames) << error;
    const auto middle = frames->draw(5);
    // Frames are packed RGB without alpha or row padding: 64 * 128 * 3 = 24576 bytes.
    ASSERT_EQ(middle.size(), 64u * 128u * 3u);
    // Drawing the same index twice must not depend on what was drawn before. The differing frame 4
    // shows that the index has an effect, and a second instance made below has to agree as well.
    EXPECT_EQ(middle, frames->draw(5));
    EXPECT_NE(middle, frames->draw(4));

    auto again = IntroFrames::make(loadTheme(), settings, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(middle, again->draw(5));

    // From the settled frame on, every frame is the same picture, and not a dark one.
    const int last = settings.frameCount() - 1;
    const auto end = frames->draw(last);
    const int settled =
        static_cast<int>(std::ceil(frames->motion().settledTime() * settings.framesPerSecond));
    ASSERT_LT(settled, last);
    // Byte equality is possible here because these frames never pass through an encoder. Only the
    // first settled frame and the last are compared.
    EXPECT_EQ(frames->draw(settled), end);
    const double mean = std::accumulate(end.begin(), end.end(), 0.0) / double(end.size());
    EXPECT_GT(mean, 25);
}

TEST(IntroFramesTest, AThemeWithoutAModelOfTheTextIsRefused) {
    calc::ThemePtr theme = loadTheme();
    ASSERT_TRUE(theme);
    auto comma = theme->numberScene()->rootNode()->childNode("text-comma-state1");
    ASSERT_TRUE(comma);
    // The theme stays valid except for this one model, so the refusal has to come from checking
    // the intro's text against the scene. The error must quote the character, which tells the
    // reader which model to add.
    comma->removeFromParentNode();
    std::string error;
    EXPECT_FALSE(IntroFrames::make(theme, smallSettings(), &error));
    EXPECT_NE(error.find("','"), std::string::npos) << error;
    EXPECT_FALSE(IntroFrames::make(nullptr, smallSettings(), &error));
}

}  // namespace
}  // namespace assetgen::video
