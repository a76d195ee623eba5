/*
 * Synthesises sounds by adding parts into a buffer of samples, held as doubles so that sums may
 * pass 1.0 on the way. A recipe starts with silence(), which sets the length, and mixes tones,
 * noise, plucks and buzzes on top; of the add functions only addWhoosh() lengthens the buffer.
 * applyFades() then smooths the ends, normalizePeak() sets the level, and toPcm16() comes last
 * because it clips. Noise is drawn from the caller's Random, so the order of the calls affects the
 * result.
 */
#include "tools/gen-sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::sounds {
namespace {

constexpr double kPi = std::numbers::pi;

std::size_t toSample(double seconds) {
    // A negative time becomes sample 0, as casting a negative double to an unsigned type is
    // undefined.
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Topology-preserving state-variable filter; answers the band-pass output with unity gain at
// its centre.
class BandPass {
public:
    double process(double x, double freq, double q) {
        // Recomputed for each sample so that the centre can sweep. The limit keeps tan() away from
        // its pole at half the sample rate.
        const double g = std::tan(kPi * std::min(freq, 0.45 * kSampleRate) / kSampleRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return k * v1;
    }

private:
    // The filter's memory between samples, so each separate band or burst needs its own BandPass.
    double ic1_ = 0;
    double ic2_ = 0;
};

void ensureLength(Signal& out, std::size_t samples) {
    if (out.size() < samples) out.resize(samples, 0.0);
}

}  // namespace

Signal silence(double seconds) {
    return Signal(toSample(seconds), 0.0);
}

double durationOf(const Signal& signal) {
    return double(signal.size()) / kSampleRate;
}

double midiToFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void addPartial(Signal& out, const Partial& p) {
    const std::size_t begin = toSample(p.start);
    double phase = 0;
    for (std::size_t i = begin; i < out.size(); ++i) {
        const double t = double(i - begin) / kSampleRate;
        double freq = p.freq;
        if (p.freqEnd > 0) {
            double k = std::min(1.0, t / p.glideTime);
            // Equal ratios in equal times: a glide from 230 to 150 Hz passes about 186 Hz halfway
            // and stays at 150 once glideTime is over.
            freq = p.freq * std::pow(p.freqEnd / p.freq, k);
        }
        // Silent this close to half the sample rate, above which a tone would alias.
        if (freq >= 0.45 * kSampleRate) continue;
        out[i] += p.amp * envelope(t, p.attack, p.decay) * std::sin(phase);
        // Adding up the phase, rather than computing it from t, keeps the wave unbroken while the
        // frequency glides.
        phase = std::fmod(phase + 2 * kPi * freq / kSampleRate, 2 * kPi);
    }
}

void addNoise(Signal& out, Random& random, const NoiseBurst& n) {
    const std::size_t begin = toSample(n.start);
    const std::size_t end = std::min(out.size(), begin + toSample(n.length));
    // Without an end frequency the ratio below is 1 and the centre stays put.
    const double freqEnd = n.freqEnd > 0 ? n.freqEnd : n.freq;
    BandPass filter;
    for (std::size_t i = begin; i < end; ++i) {
        const double t = double(i - begin) / kSampleRate;
        const double freq = n.freq * std::pow(freqEnd / n.freq, t / n.length);
        out[i] +=
            n.amp * envelope(t, n.attack, n.decay) * filter.process(random.bipolar(), freq, n.q);
    }
}

void addWhoosh(Signal& out, Random& random, const Whoosh& w) {
    const std::size_t begin = toSample(w.start);
    ensureLength(out, begin + toSample(w.length));
    const std::size_t count = toSample(w.length);
    BandPass low, high;
    for (std::size_t i = 0; i < count; ++i) {
        const double u = double(i) / double(count);  // 0 to 1 through the whoosh
        // Rise to the peak and fall away, each half a smooth sine-squared swell.
        const double side = u < w.peakAt ? u / w.peakAt : 1.0 - (u - w.peakAt) / (1.0 - w.peakAt);
        const double swell = std::pow(std::sin(kPi / 2 * side), 2.0);
        // Both branches reach highFreq at side = 1, so the sweep has no jump. With lowFreq 600,
        // highFreq 3150 and peakAt 0.33, u = 0.165 gives side 0.5, a swell of 0.5 and about 1375
        // Hz.
        const double freq = u < w.peakAt ? w.lowFreq * std::pow(w.highFreq / w.lowFreq, side)
                                         : w.endFreq * std::pow(w.highFreq / w.endFreq, side);
        const double noise = random.bipolar();
        // Two bands an octave apart give the rush some body as well as air.
        const double body = low.process(noise, freq * 0.5, w.q);
        const double air = high.process(noise, freq, w.q);
        out[begin + i] += w.amp * swell * (0.6 * body + air);
    }
}

void addPluck(Signal& out, Random& random, const Pluck& p) {
    const std::size_t begin = toSample(p.start);
    // The averaging filter delays by half a sample; the rest of the period is the delay line.
    const double delay = kSampleRate / p.freq - 0.5;
    // At 523.25 Hz the delay is about 83.78 samples, which makes this 84 + 2 = 86.
    const std::size_t period = static_cast<std::size_t>(std::ceil(delay)) + 2;
    // Loss per trip round the loop so that the string falls 60 dB in `decay` seconds.
    const double loss = std::pow(10.0, -3.0 / (p.decay * p.freq));

    // The pluck: one period of noise, smoothed (less treble) as brightness goes down, no DC.
    Signal excitation(period);
    double smooth = 0, mean = 0;
    // Brightness 1 keeps nothing of the previous value and leaves raw noise; 0.5 keeps 0.45 of it.
    const double keep = 0.9 * (1.0 - p.brightness);
    for (auto& x : excitation) {
        smooth = keep * smooth + (1 - keep) * random.bipolar();
        x = smooth;
        mean += smooth / double(period);
    }
    // The averaging in the loop passes a constant offset unchanged, so it would keep circulating
    // with the note.
    for (auto& x : excitation)
        x -= mean;

    // Kept apart from out so that the loop feeds back only this note, not sounds already mixed in.
    Signal y(out.size() > begin ? out.size() - begin : 0, 0.0);
    auto past = [&](std::size_t n, double back) {
        double pos = double(n) - back;
        if (pos < 0) return 0.0;
        auto i = static_cast<std::size_t>(pos);
        // Interpolating gives a fractional delay; whole samples alone would put the note out of
        // tune.
        double frac = pos - double(i);
        double a = y[i], b = i + 1 < n ? y[i + 1] : 0.0;
        return a + (b - a) * frac;
    };
    for (std::size_t n = 0; n < y.size(); ++n) {
        // Averaging two neighbours dulls high overtones more than low ones on each trip, so the
        // note mellows as it rings.
        double feedback = 0.5 * (past(n, delay) + past(n, delay + 1.0));
        y[n] = (n < period ? excitation[n] : 0.0) + loss * feedback;
        out[begin + n] += p.amp * y[n];
    }
}

void addBuzz(Signal& out, const Buzz& b) {
    const std::size_t begin = toSample(b.start);
    // The inner min() stops the unsigned subtraction from wrapping when the start lies past the
    // end; count is then 0.
    const std::size_t count =
        std::min(toSample(b.length), out.size() - std::min(out.size(), begin));
    // At 98 Hz all 24 harmonics fit; at 44.1 kHz the second limit takes over above 735 Hz.
    const int harmonics = static_cast<int>(std::min(24.0, 0.4 * kSampleRate / b.freq));
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double u = double(i) / double(count);
        // Two pulses over 0.28 s peak at 0.07 and 0.21 s and touch zero between them at 0.14 s.
        const double swell = std::pow(std::sin(kPi * std::fmod(u * b.pulses, 1.0)), 2.0);
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) {
            // A slight detune between odd and even harmonics makes the tone beat gently.
            const double f = b.freq * h * (h % 2 ? 1.0 : 1.004);
            v += std::sin(2 * kPi * f * t) / std::pow(double(h), 1.3);
        }
        out[begin + i] += b.amp * swell * v;
    }
}

// A fade of zero samples skips its loop and so never divides by zero. Where the two fades overlap,
// both factors apply.
void applyFades(Signal& signal, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(signal.size(), toSample(fadeIn));
    const std::size_t outLen = std::min(signal.size(), toSample(fadeOut));
    for (std::size_t i = 0; i < in; ++i) {
        signal[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    }
    for (std::size_t i = 0; i < outLen; ++i) {
        // i counts from the last sample backwards, which ends exactly at zero.
        signal[signal.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(outLen));
    }
}

void normalizePeak(Signal& signal, double peakDbfs) {
    double peak = 0;
    for (double v : signal)
        peak = std::max(peak, std::abs(v));
    // A silent signal has no peak to scale by and stays as it is.
    if (peak <= 0) return;
    // -3 dBFS is about 0.708, so a peak of 2.0 gets a gain of about 0.354.
    const double gain = std::pow(10.0, peakDbfs / 20.0) / peak;
    for (double& v : signal)
        v *= gain;
}

std::vector<std::int16_t> toPcm16(const Signal& signal) {
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // The range is symmetric: -1.0 becomes -32767, and -32768 is never produced.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(signal[i], -1.0, 1.0) * 32767.0));
    }
    return out;
}

}  // namespace assetgen::sounds
