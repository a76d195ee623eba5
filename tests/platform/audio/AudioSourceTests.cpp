/*
 * Follows an AudioSource from its making to its end. It is made from CAF bytes, a file or samples,
 * takes a voice from the output at load() or at the first play, and gives the voice back when
 * destroyed. A recording device stands in for the output and keeps each playback with its samples,
 * volume and start time. The run loop's clock moves only when a test advances it, so durations can
 * be checked without waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/CafEncoder.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"
#include "platform/scene/Node.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TempFolder.h"

namespace audio {
namespace {

using test::tone;

// The unit tests install a recording output; should one slip through, it finds no real one.
[[maybe_unused]] const bool kNoRealOutput = test::useOpenAlDrivers("no-such-driver");

// The order of the members matters: scopedDevice_ is initialised from device_, so it must come
// after it. Members are destroyed in reverse, so the run loop outlives the device.
class AudioSourceTest : public testing::Test {
protected:
    core::ScopedRunLoop runLoop_;
    std::shared_ptr<RecordingAudioDevice> device_ = std::make_shared<RecordingAudioDevice>();
    ScopedAudioDevice scopedDevice_{device_};
    core::LogCapture logs_;
};

TEST_F(AudioSourceTest, DecodesCafBytesIntoMemory) {
    // A quarter of a second at 24000 frames per second is exactly 6000 frames, so the duration
    // comes out without rounding.
    const PcmAudio stereo = tone(0.25, 2, 24000);
    for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
        std::string error;
        auto source = AudioSource::fromData(encodeCaf(stereo, order), &error);
        ASSERT_TRUE(source) << error;
        // Compares the samples themselves: encoding and decoding must lose nothing in either byte
        // order.
        EXPECT_EQ(source->audio(), stereo);
        EXPECT_DOUBLE_EQ(source->duration(), 0.25);
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);
        // Nothing is handed to the output before load() or a play.
        EXPECT_FALSE(source->isLoaded());
    }
    EXPECT_EQ(device_->voiceCount(), 0);
}

TEST_F(AudioSourceTest, ReadsAFileOnceAtCreation) {
    ::test::TempFolder folder;
    const auto file = folder.path() / "click-1.caf";
    {
        auto bytes = encodeCaf(tone(0.1));
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // Closing flushes the buffered bytes, so it has to happen before the source reads the
        // file.
        std::fclose(out);
    }
    auto source = AudioSource::fromFile(file);
    ASSERT_TRUE(source);
    // Playing needs no file: the samples were read when the source was made.
    std::filesystem::remove(file);
    // No load() came first, so play has to obtain the voice itself.
    source->play(scene::Node::make());
    ASSERT_EQ(device_->playbacks().size(), 1u);
    EXPECT_EQ(*device_->playbacks()[0].audio, tone(0.1));
}

TEST_F(AudioSourceTest, RefusesWhatCannotBePlayed) {
    std::string error;
    EXPECT_FALSE(AudioSource::fromFile("/no/such/folder/click.caf", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    const std::vector<std::uint8_t> notCaf = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // Cleared so that the message from the missing file cannot pass for one from this call.
    error.clear();
    EXPECT_FALSE(AudioSource::fromData(notCaf, &error));
    EXPECT_FALSE(error.empty());

    PcmAudio empty = tone(0);
    EXPECT_FALSE(AudioSource::fromAudio(empty));
    error.clear();
    // The encoder still produces bytes for audio without frames, so the refusal has to come from
    // the reading side.
    EXPECT_FALSE(AudioSource::fromData(encodeCaf(empty), &error));
    EXPECT_FALSE(error.empty());

    // Each copy breaks one property of otherwise playable audio. One or two channels are accepted;
    // zero and three are refused, as is a sample rate of zero.
    PcmAudio noChannels = tone(0.1);
    noChannels.channels = 0;
    EXPECT_FALSE(AudioSource::fromAudio(noChannels));
    PcmAudio threeChannels = tone(0.1, 3);
    EXPECT_FALSE(AudioSource::fromAudio(threeChannels));
    PcmAudio noRate = tone(0.1);
    noRate.sampleRate = 0;
    EXPECT_FALSE(AudioSource::fromAudio(noRate));
}

// NaN needs its own rule, because it compares false with both bounds and std::clamp would return
// it unchanged; here it becomes silence. Infinity is an ordinary value above the range and ends at
// 1.
TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {
        {0.4f, 0.4f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {3.2f, 1.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    auto source = AudioSource::fromAudio(tone(0.1));
    auto node = scene::Node::make();
    for (const auto& c : cases) {
        source->setVolume(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.expected) << c.set;
        // Played after each change, because the clamped volume must also reach the output, not
        // just the getter.
        source->play(node);
        EXPECT_FLOAT_EQ(device_->playbacks().back().volume, c.expected) << c.set;
    }
}

// The first play would end at 0.2. Starting over at 0.1 moves the end to 0.3, so the source is
// still playing at 0.25 and has stopped by 0.35. Both plays use the one voice made by the first
// load(); the second load() succeeds without making another.
TEST_F(AudioSourceTest, LoadMakesOneVoiceAndPlayingRestartsIt) {
    auto source = AudioSource::fromAudio(tone(0.2));
    EXPECT_TRUE(source->load());
    EXPECT_TRUE(source->load());
    EXPECT_EQ(device_->voiceCount(), 1);
    EXPECT_FALSE(source->isPlaying());

    auto node = scene::Node::make();
    source->play(node);
    EXPECT_TRUE(source->isPlaying());
    runLoop_.loop().advance(0.1);
    source->play(node);  // starts over: plays until 0.3
    runLoop_.loop().advance(0.15);
    EXPECT_TRUE(source->isPlaying());
    runLoop_.loop().advance(0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device_->voiceCount(), 1);
    ASSERT_EQ(device_->playbacks().size(), 2u);
    EXPECT_DOUBLE_EQ(device_->playbacks()[1].time, 0.1);

    // The source was the voice's owner, so dropping its last reference releases the voice.
    source.reset();
    EXPECT_EQ(device_->voiceCount(), 0);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutANode) {
    auto source = AudioSource::fromAudio(tone(0.1));
    source->play(nullptr);
    EXPECT_TRUE(device_->playbacks().empty());
}

// A refusal is not remembered: each play without a voice asks for one again, so sound returns once
// the output allows it. The failures leave nothing in the log.
TEST_F(AudioSourceTest, AFailedLoadIsTriedAgainAtPlay) {
    auto source = AudioSource::fromAudio(tone(0.1));
    device_->refusesVoices = true;
    EXPECT_FALSE(source->load());
    source->play(scene::Node::make());
    EXPECT_TRUE(device_->playbacks().empty());

    device_->refusesVoices = false;
    source->play(scene::Node::make());
    EXPECT_EQ(device_->playbacks().size(), 1u);
    EXPECT_TRUE(logs_.records().empty());
}

TEST_F(AudioSourceTest, WithoutAnOutputEverythingIsSilentAndQuiet) {
    // Replaces the fixture's device until the end of this test. The fixture's own device stays
    // around so that the test can show nothing reached it.
    ScopedAudioDevice none(nullptr);
    auto source = AudioSource::fromAudio(tone(0.1));
    EXPECT_FALSE(source->load());
    source->setVolume(0.5f);
    source->play(scene::Node::make());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isLoaded());
    // The duration comes from the samples, so it is known without an output.
    EXPECT_DOUBLE_EQ(source->duration(), 0.1);
    EXPECT_TRUE(device_->playbacks().empty());
    EXPECT_TRUE(logs_.records().empty());
}

// The play-audio action of the scene graph drives the source.
TEST_F(AudioSourceTest, APlayAudioActionOnANodePlaysTheSource) {
    auto source = AudioSource::fromAudio(tone(0.3));
    source->setVolume(0.25f);
    auto node = scene::Node::make("audioNode");

    node->runAction(scene::Action::playAudio(source, /*waitForCompletion=*/false));
    ASSERT_EQ(device_->playbacks().size(), 1u);
    EXPECT_FLOAT_EQ(device_->playbacks()[0].volume, 0.25f);
    // Compares addresses: the playback shares the source's samples and does not copy them.
    EXPECT_EQ(device_->playbacks()[0].audio.get(), &source->audio());
    // Not waiting, the action is over at once.
    EXPECT_FALSE(node->hasActions());

    // The completion handler captures this by reference, so the flag has to outlive the action.
    bool finished = false;
    node->runAction(scene::Action::playAudio(source, /*waitForCompletion=*/true), "play",
                    [&] { finished = true; });
    // Playing starts within runAction itself, before the clock moves; waiting only delays the
    // action's end.
    EXPECT_EQ(device_->playbacks().size(), 2u);
    EXPECT_TRUE(node->hasActions());
    // The sound lasts 0.3, so the action is still running at 0.29 and is over at 0.31. The margins
    // keep the test from depending on how the exact end is rounded.
    runLoop_.loop().advance(0.29);
    EXPECT_FALSE(finished);
    runLoop_.loop().advance(0.02);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(node->hasActions());
}

}  // namespace
}  // namespace audio
