/*
 * Plays a small video fixture on a run loop whose time moves only when a test advances it, and
 * checks the player's pictures, clock, sound and end. Sound goes to a recording device, so a test
 * can read afterwards what was started and when. A shared counter, raised by the player's end
 * callback, shows whether the end came and how often. The remaining tests open unreadable files,
 * and call the decoder without a player to check converted pixels and decoded sound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>

#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/TempFolder.h"

namespace video {
namespace {

// One second, 64 x 128 pixels, 10 pictures a second, mono sound.
const std::filesystem::path kFixture = CALC_VIDEO_FIXTURE;

class VideoPlayerTest : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    std::shared_ptr<audio::RecordingAudioDevice> device =
        std::make_shared<audio::RecordingAudioDevice>();
    // Built from device, so it has to be declared after it; members are destroyed in reverse, so
    // it also goes before this fixture's hold on the device does.
    audio::ScopedAudioDevice scopedDevice{device};

    // Returns null after a recorded, non-fatal failure when the file does not open, so each caller
    // asserts the result before using it. The end callback holds a bare pointer to the fixture,
    // which outlives the players because they are locals of the test bodies.
    std::shared_ptr<VideoPlayer> openFixture() {
        auto player = VideoPlayer::open(kFixture);
        EXPECT_TRUE(player) << kFixture;
        if (player) {
            player->onEnd = [this] { ++ends; };
        }
        return player;
    }
    int ends = 0;
};

TEST_F(VideoPlayerTest, OpensWithItsSizeDurationAndAFirstPictureBeforePlaying) {
    auto player = openFixture();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 128);
    EXPECT_NEAR(player->duration(), 1.0, 0.1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    auto frame = player->currentFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 64);
    EXPECT_EQ(frame->pixelHeight(), 128);
    // Opaque RGBA.
    ASSERT_EQ(frame->rgba().size(), 64u * 128u * 4u);
    EXPECT_EQ(frame->rgba()[3], 255);
}

TEST_F(VideoPlayerTest, PicturesFollowTheRunLoopClockAndTheEndIsReportedOnce) {
    auto player = openFixture();
    ASSERT_TRUE(player);
    player->play();
    EXPECT_TRUE(player->isPlaying());

    // Ids of the distinct pictures seen: a picture shown for two steps is counted once. Nine steps
    // can give nine ids, and the check below allows one repeat.
    std::set<std::uint64_t> pictures;
    for (int step = 0; step < 9; ++step) {
        runLoop.loop().advance(0.1);
        EXPECT_NEAR(player->currentTime(), 0.1 * (step + 1), 1e-9);
        ASSERT_TRUE(player->currentFrame());
        pictures.insert(player->currentFrame()->pixelsId());
    }
    // A new picture for (nearly) every tenth of a second.
    EXPECT_GE(pictures.size(), 8u);
    EXPECT_EQ(ends, 0);

    // The clock stood at 0.9, so this passes the end at about 1.0. The player's time must then
    // stop at the duration and not run on to 1.1.
    runLoop.loop().advance(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), player->duration());
    runLoop.loop().advance(5);
    EXPECT_EQ(ends, 1);
    // Playing again at the end does not start over.
    player->play();
    runLoop.loop().advance(2);
    EXPECT_EQ(ends, 1);

    // One playback in all: the second play(), made at the end, started no sound either.
    ASSERT_EQ(device->playbacks().size(), 1u);
    const auto& sound = *device->playbacks()[0].audio;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_NEAR(sound.duration(), player->duration(), 0.1);
    EXPECT_EQ(device->playbacks()[0].time, 0);
}

TEST_F(VideoPlayerTest, PauseStopsTimeAndSoundAndPostponesTheEnd) {
    auto player = openFixture();
    ASSERT_TRUE(player);
    player->play();
    runLoop.loop().advance(0.3);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(device->voiceCount(), 0);
    // Far longer than the 0.7 or so left to play, so an end still scheduled from before the pause
    // would show up here.
    runLoop.loop().advance(5);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(player->currentTime(), 0.3, 1e-9);

    player->play();
    // With a duration of 1.0 this is 0.7: advancing 0.65 stops just short of the end, and the next
    // 0.1 crosses it.
    const double left = player->duration() - 0.3;
    runLoop.loop().advance(left - 0.05);
    EXPECT_EQ(ends, 0);
    runLoop.loop().advance(0.1);
    EXPECT_EQ(ends, 1);

    // The resumed sound is the rest of the track.
    ASSERT_EQ(device->playbacks().size(), 2u);
    EXPECT_NEAR(device->playbacks()[1].audio->duration(),
                device->playbacks()[0].audio->duration() - 0.3, 0.01);
}

TEST_F(VideoPlayerTest, PlaysSilentlyWithoutSoundOutput) {
    // Takes the place of the fixture's device until the test ends. The end must still come, driven
    // by the clock alone, while the recording device receives nothing.
    audio::ScopedAudioDevice none{nullptr};
    auto player = openFixture();
    ASSERT_TRUE(player);
    player->play();
    runLoop.loop().advance(1.5);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(device->playbacks().empty());
}

TEST_F(VideoPlayerTest, DestroyingAPlayingPlayerCancelsItsEnd) {
    auto player = openFixture();
    ASSERT_TRUE(player);
    player->play();
    runLoop.loop().advance(0.2);
    player.reset();
    // Runs past the moment the end was due; a callback left behind by the destroyed player would
    // raise the counter.
    runLoop.loop().advance(2);
    EXPECT_EQ(ends, 0);
}

TEST(VideoPlayerFiles, UnreadableFilesGiveNoPlayerAndALoggedError) {
    ::test::TempFolder folder;
    const auto garbage = folder.path() / "garbage.mp4";
    std::ofstream(garbage) << "this is not a video";
    const auto wav = folder.path() / "sound.wav";
    {
        // A valid file with sound only.
        std::ofstream out(wav, std::ios::binary);
        const unsigned char header[44] = {
            'R', 'I', 'F', 'F', 36 + 8, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
            ' ', 16,  0,   0,   0,      1, 0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
            1,   0,   2,   0,   16,     0, 'd', 'a', 't', 'a',  8,    0,   0,   0};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        // The length is passed because the data is all zero bytes, which a C string would end at.
        // The enclosing block closes the stream, so the file is complete before it is opened as a
        // video.
        out.write("\0\0\0\0\0\0\0\0", 8);
    }
    for (const auto& file : {folder.path() / "missing.mp4", garbage, wav}) {
        SCOPED_TRACE(file.string());
        // Made anew for each file, so the single record expected below belongs to this file alone.
        core::LogCapture logs;
        EXPECT_FALSE(VideoPlayer::open(file));
        ASSERT_EQ(logs.records().size(), 1u);
        EXPECT_NE(logs.records()[0].message.find(file.string()), std::string::npos);
    }
}

// The intro's width is no multiple of the converters' row blocks (390 = 384 + 6): every column
// keeps its picture, the last ones too.
TEST(VideoDecoderTest, EveryColumnOfAnOddWidthIsConverted) {
    std::string error;
    auto decoder = VideoDecoder::open(CALC_WHITE_VIDEO_FIXTURE, &error);
    ASSERT_TRUE(decoder) << error;
    // A fixture of another width might not reach the leftover columns this test is about, so the
    // width is asserted first.
    ASSERT_EQ(decoder->width(), 390);
    auto frame = decoder->next();
    ASSERT_TRUE(frame && frame->image);
    const ui::Image& image = *frame->image;
    ASSERT_EQ(image.pixelWidth(), 390);
    const auto& rgba = image.rgba();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Four bytes a pixel, rows without gaps: column 389 of row 1 starts at (390 + 389) * 4
            // = 3116. Only the first channel is compared, and the first dark pixel ends the test.
            const std::size_t at =
                (std::size_t(y) * std::size_t(image.pixelWidth()) + std::size_t(x)) * 4;
            ASSERT_GT(rgba[at], 240) << "column " << x << " of row " << y;
        }
    }
}

TEST(VideoDecoderTest, FixtureSoundTrackDecodesToPcm) {
    std::string error;
    auto sound = VideoDecoder::decodeAudio(kFixture, &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_NEAR(sound->duration(), 1.0, 0.1);
}

}  // namespace
}  // namespace video
