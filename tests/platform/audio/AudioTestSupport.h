#pragma once

// What the audio tests share: small decoded sounds (a sine tone of a given length, mono or
// stereo), and the choice of OpenAL Soft's output for a test program.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "platform/audio/PcmAudio.h"

namespace audio::test {

inline PcmAudio tone(double seconds, int channels = 1, double rate = 44100, double hz = 440) {
    PcmAudio audio;
    audio.sampleRate = rate;
    audio.channels = channels;
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    for (std::size_t f = 0; f < frames; ++f) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * hz * double(f) / rate);
        for (int c = 0; c < channels; ++c)
            audio.samples.push_back(static_cast<std::int16_t>(v * 32767));
    }
    return audio;
}

// Makes OpenAL Soft use drivers (a list such as "null"; a name that does not exist gives no
// output at all). The library reads this once, when it starts, so a program calls it from a
// static initialiser, before any test runs.
inline bool useOpenAlDrivers(const char* drivers) {
    return setenv("ALSOFT_DRIVERS", drivers, 1) == 0;
}

}  // namespace audio::test
