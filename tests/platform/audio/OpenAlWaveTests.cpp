// One playback through OpenAL Soft's wave-file output: the whole path from a CAF file's bytes
// to the mixed samples the output writes. The test points the library at a configuration of its
// own before the library starts, so this program holds this one test only.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/CafEncoder.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"
#include "platform/scene/Node.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TempFolder.h"

namespace audio {
namespace {

std::uint32_t le32(const core::Data& d, std::size_t at) {
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

// The 16-bit samples of a WAV file's data chunk.
std::vector<std::int16_t> wavSamples(const core::Data& wav) {
    std::vector<std::int16_t> samples;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = le32(wav, at + 4);
        const bool isData = std::equal(wav.begin() + long(at), wav.begin() + long(at) + 4, "data");
        const std::size_t body = at + 8;
        if (isData) {
            const std::size_t end = std::min(wav.size(), body + size);
            for (std::size_t i = body; i + 1 < end; i += 2)
                samples.push_back(std::int16_t(std::uint16_t(wav[i] | wav[i + 1] << 8)));
            break;
        }
        at = body + size + (size & 1);
    }
    return samples;
}

TEST(OpenAlWaveOutput, APlayedSourceReachesTheOutputAtItsVolume) {
    ::test::TempFolder folder;
    const auto wavFile = folder / "output.wav";
    const auto conf = folder / "alsoft.conf";
    {
        std::ofstream out(conf);
        out << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\n"
               "frequency = 44100\n[wave]\nfile = "
            << wavFile.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    core::ScopedRunLoop runLoop;
    {
        ScopedAudioDevice device(OpenAlDevice::openDefault());
        ASSERT_TRUE(device.get());

        // A quarter-second tone at half scale, played at half volume.
        auto source = AudioSource::fromData(encodeCaf(test::tone(0.25, 1, 44100)));
        ASSERT_TRUE(source);
        source->setVolume(0.5f);
        ASSERT_TRUE(source->load());
        auto node = scene::Node::make();
        node->runAction(scene::Action::playAudio(source, false));
        ASSERT_TRUE(source->isPlaying());

        // The output mixes on its own thread in real time; wait for it to finish the sound.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(source->isPlaying());
    }  // closing the output completes the file

    auto wav = core::readFileData(wavFile);
    ASSERT_TRUE(wav);
    const auto samples = wavSamples(*wav);
    int peak = 0;
    std::size_t loud = 0;
    for (auto s : samples) {
        peak = std::max(peak, std::abs(int(s)));
        if (std::abs(int(s)) > 1000) ++loud;
    }
    // 0.5 of full scale at volume 0.5.
    EXPECT_NEAR(peak, 0.25 * 32767, 0.03 * 32767);
    // About a quarter second of sound (a 440 Hz sine spends ~12 % of its time near zero).
    EXPECT_GT(loud, std::size_t(0.25 * 44100 * 0.8));
    EXPECT_LT(loud, std::size_t(0.25 * 44100 * 1.05));
}

}  // namespace
}  // namespace audio
