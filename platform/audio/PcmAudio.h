#pragma once

// Audio decoded into memory: interleaved signed 16-bit samples with their rate and channel count.
// Decoders fill it once at load time; players only read it, so key presses never touch files.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

struct PcmAudio {
    double sampleRate = 0;
    int channels = 0;
    // Interleaved: frame f of channel c is samples[f * channels + c].
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
    }

    bool operator==(const PcmAudio&) const = default;
};

}  // namespace audio
