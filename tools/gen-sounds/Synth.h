#pragma once

// Building blocks for the app's short interface sounds: decaying sine partials, band-passed
// noise (fixed or sweeping), plucked strings, a buzzing tone, and the finishing steps (fades
// that keep the ends silent, peak normalisation, conversion to 16-bit). Everything is mono at
// 44.1 kHz in double precision, and randomness comes only from the Random handed in.

#include <cstdint>
#include <vector>

#include "tools/assetgen/Random.h"

namespace assetgen::sounds {

constexpr double kSampleRate = 44100;

using Signal = std::vector<double>;

Signal silence(double seconds);
double durationOf(const Signal& signal);

// A sine that starts at `start` seconds, rises over `attack` and then decays exponentially with
// time constant `decay`; its frequency glides exponentially from `freq` to `freqEnd` over
// `glideTime` when freqEnd is set.
struct Partial {
    double freq = 440;
    double amp = 1;
    double decay = 0.1;
    double attack = 0.002;
    double start = 0;
    double freqEnd = 0;
    double glideTime = 0.05;
};
void addPartial(Signal& out, const Partial& p);

// White noise through a band-pass whose centre moves exponentially from `freq` to `freqEnd`
// (same as freq when 0), with the same envelope as a partial, cut off after `length`.
struct NoiseBurst {
    double start = 0;
    double length = 0.05;
    double freq = 2000;
    double freqEnd = 0;
    double q = 1;
    double amp = 1;
    double attack = 0.001;
    double decay = 0.01;
};
void addNoise(Signal& out, Random& random, const NoiseBurst& n);

// Air rushing past: band-passed noise whose centre rises from `lowFreq` to `highFreq` at the
// peak and falls back towards `endFreq`, under a smooth swell that peaks at `peakAt` (0 to 1).
struct Whoosh {
    double start = 0;
    double length = 1;
    double lowFreq = 300;
    double highFreq = 2000;
    double endFreq = 500;
    double q = 1.5;
    double amp = 1;
    double peakAt = 0.45;
};
void addWhoosh(Signal& out, Random& random, const Whoosh& w);

// A plucked string (Karplus-Strong): `decay` is the time to fall by 60 dB, `brightness` (0 to 1)
// how much treble the initial pluck carries.
struct Pluck {
    double start = 0;
    double freq = 440;
    double amp = 1;
    double decay = 0.3;
    double brightness = 0.5;
};
void addPluck(Signal& out, Random& random, const Pluck& p);

// A low reed-like tone: a band-limited sawtooth with a soft treble roll-off, shaped into
// `pulses` equal swells across `length`.
struct Buzz {
    double start = 0;
    double length = 0.3;
    double freq = 100;
    double amp = 1;
    int pulses = 2;
};
void addBuzz(Signal& out, const Buzz& b);

// Raised-cosine fades at both ends, so the first and last samples are silent.
void applyFades(Signal& signal, double fadeIn, double fadeOut);
// Scales the signal so its largest sample sits at `peakDbfs` decibels below full scale.
void normalizePeak(Signal& signal, double peakDbfs);
std::vector<std::int16_t> toPcm16(const Signal& signal);

double midiToFrequency(double note);

}  // namespace assetgen::sounds
