// Runs against OpenAL Soft's null output, which mixes in real time and discards the sound (see
// CMakeLists.txt), so the real library path is exercised on machines without sound.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"
#include "platform/scene/Node.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace audio {
namespace {

using test::tone;

[[maybe_unused]] const bool kNullOutput = test::useOpenAlDrivers("null");

TEST(OpenAlNullOutput, MakesVoicesForMonoAndStereoOnly) {
    auto device = OpenAlDevice::openDefault();
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->name().empty());

    auto mono = device->makeVoice(std::make_shared<const PcmAudio>(tone(0.5, 1)));
    auto stereo = device->makeVoice(std::make_shared<const PcmAudio>(tone(0.5, 2, 48000)));
    ASSERT_TRUE(mono);
    ASSERT_TRUE(stereo);
    EXPECT_FALSE(mono->isPlaying());

    EXPECT_FALSE(device->makeVoice(nullptr));
    EXPECT_FALSE(device->makeVoice(std::make_shared<const PcmAudio>(tone(0.1, 3))));
    // A tone of zero seconds has no samples, so there is nothing to play and no voice is made.
    EXPECT_FALSE(device->makeVoice(std::make_shared<const PcmAudio>(tone(0))));
    PcmAudio noRate = tone(0.1);
    // The rate is above zero, but OpenAL takes whole hertz and 0.2 comes out as 0, so testing only
    // for a positive rate would let it through.
    noRate.sampleRate = 0.2;
    EXPECT_FALSE(device->makeVoice(std::make_shared<const PcmAudio>(noRate)));
}

TEST(OpenAlNullOutput, APlayAudioActionStartsTheSource) {
    core::ScopedRunLoop runLoop;
    core::LogCapture logs;
    // The source below is never handed a device; it has to find the one held by this scope.
    ScopedAudioDevice device(OpenAlDevice::openDefault());
    ASSERT_TRUE(device.get());

    // Ten seconds: still playing when checked, however slow the machine.
    auto source = AudioSource::fromAudio(tone(10));
    source->setVolume(0.4f);
    ASSERT_TRUE(source->load());
    EXPECT_FALSE(source->isPlaying());
    auto node = scene::Node::make();
    node->runAction(scene::Action::playAudio(source, false));
    EXPECT_TRUE(source->isPlaying());
    source->play(node);  // starts over
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(logs.records().empty());
}

TEST(OpenAlNullOutput, VoicesKeepTheirDeviceOpen) {
    auto device = OpenAlDevice::openDefault();
    ASSERT_TRUE(device);
    auto voice = device->makeVoice(std::make_shared<const PcmAudio>(tone(10)));
    ASSERT_TRUE(voice);
    // This drops the test's own reference before playing. The voice has to keep the device open
    // itself, or play would act on a closed one.
    device.reset();
    voice->play(0.5f);
    EXPECT_TRUE(voice->isPlaying());
}

}  // namespace
}  // namespace audio
