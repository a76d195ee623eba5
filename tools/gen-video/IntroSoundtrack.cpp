/*
 * Mixes a sustained chord and short decaying plucks in a buffer of doubles, then converts the sum
 * to 16-bit samples in one last pass.
 */
#include "tools/gen-video/IntroSoundtrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace assetgen::video {

audio::PcmAudio synthesizeSoundtrack(double seconds, const std::vector<double>& pluckTimes) {
    constexpr double kRate = 44100;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // A minor seventh chord on A2, and a pentatonic scale for the plucks.
    const double chord[] = {110.0, 130.81, 164.81, 196.0};
    const double scale[] = {659.25, 783.99, 880.0, 1046.5, 1174.66};
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> mix(frames, 0.0);

    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Swell over the first second, fade over the last one.
        const double envelope = std::min({1.0, t / 1.0, std::max(0.0, (seconds - t) / 1.0)});
        double pad = 0;
        for (double f : chord)
            pad += std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t);
        mix[i] += pad * 0.05 * envelope;
    }
    for (std::size_t n = 0; n < pluckTimes.size(); ++n) {
        // The notes repeat after five plucks, so the sixth is at 659.25 Hz again.
        const double f = scale[n % std::size(scale)];
        const auto start = static_cast<std::size_t>(pluckTimes[n] * kRate);
        const auto length = static_cast<std::size_t>(0.35 * kRate);
        // A pluck near the end is cut off at the last frame, and one that starts later adds
        // nothing.
        for (std::size_t k = 0; k < length && start + k < frames; ++k) {
            const double t = static_cast<double>(k) / kRate;
            // The attack rises over 2.5 ms so the note does not start with a click; by 0.35 s the
            // decay is below 1 %, so the cut-off is hardly heard.
            const double decay = std::exp(-t * 14) * std::min(1.0, t * 400);
            mix[start + k] +=
                0.12 * decay * (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 3 * f * t));
        }
    }

    audio::PcmAudio pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    pcm.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Overlapping notes can add up past full scale; clamping first keeps the conversion from
        // wrapping around.
        const double v = std::clamp(mix[i], -1.0, 1.0);
        pcm.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767));
    }
    return pcm;
}

}  // namespace assetgen::video
