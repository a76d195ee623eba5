#include "tools/gen-sounds/SoundCatalog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen::sounds {
namespace {

// The major pentatonic scale, in semitones above the root.
constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};

double pentatonicNote(double rootMidi, int step) {
    return rootMidi + 12 * (step / 5) + kPentatonic[std::size_t(step % 5)];
}

// A soft tick: a short breath of band-passed noise over a small falling thump.
Signal keyDown(int, Random& random) {
    Signal s = silence(0.06);
    addNoise(s, random,
             {.length = 0.05,
              .freq = 2200,
              .freqEnd = 1500,
              .q = 1.1,
              .amp = 1.0,
              .attack = 0.0008,
              .decay = 0.006});
    addPartial(s, {.freq = 230,
                   .amp = 0.55,
                   .decay = 0.012,
                   .attack = 0.001,
                   .freqEnd = 150,
                   .glideTime = 0.03});
    applyFades(s, 0.0005, 0.012);
    return s;
}

// Soft mallet notes up a pentatonic scale, one per variant, from G3: the fundamental, the
// bar's fourth-harmonic overtone and a faint knock at the strike.
Signal numberUp(int variant, Random& random) {
    const double f = midiToFrequency(pentatonicNote(55, variant - 1));
    const double decay = 0.075 * std::pow(196.0 / f, 0.3);
    Signal s = silence(0.22);
    addPartial(s, {.freq = f, .amp = 1.0, .decay = decay, .attack = 0.0015});
    addPartial(s, {.freq = 4 * f, .amp = 0.22, .decay = decay * 0.3, .attack = 0.001});
    addPartial(s, {.freq = 9.8 * f, .amp = 0.05, .decay = 0.006, .attack = 0.0005});
    addNoise(s, random,
             {.length = 0.02,
              .freq = std::min(3 * f, 6000.0),
              .q = 2,
              .amp = 0.25,
              .attack = 0.0005,
              .decay = 0.003});
    applyFades(s, 0.0008, 0.03);
    return s;
}

// A bright bell chord, its notes struck a moment apart; each variant another chord of C major.
Signal equalsUp(int variant, Random&) {
    static const std::vector<std::vector<int>> kChords = {
        {72, 76, 79, 84},  // C
        {65, 69, 72, 77},  // F
        {67, 71, 74, 79},  // G
        {76, 79, 84, 88},  // C, first inversion, high
        {65, 69, 72, 76},  // Fmaj7
        {67, 71, 74, 76},  // G6
    };
    const auto& chord = kChords[std::size_t(variant - 1) % kChords.size()];
    Signal s = silence(0.42);
    double start = 0;
    for (int note : chord) {
        const double f = midiToFrequency(note);
        addPartial(s, {.freq = f, .amp = 1.0, .decay = 0.16, .attack = 0.002, .start = start});
        addPartial(s, {.freq = 2 * f, .amp = 0.3, .decay = 0.09, .attack = 0.002, .start = start});
        addPartial(s, {.freq = 3 * f, .amp = 0.12, .decay = 0.05, .attack = 0.002, .start = start});
        addPartial(s,
                   {.freq = 4.16 * f, .amp = 0.06, .decay = 0.03, .attack = 0.001, .start = start});
        start += 0.014;
    }
    applyFades(s, 0.001, 0.08);
    return s;
}

// A soft wooden click: two resonant modes of a small block and a touch of noise at the strike.
Signal operatorUp(int variant, Random& random) {
    const double f = 700 + 80 * (variant - 1);
    Signal s = silence(0.08);
    addPartial(s, {.freq = f, .amp = 1.0, .decay = 0.016, .attack = 0.0008});
    addPartial(s, {.freq = 2.63 * f, .amp = 0.35, .decay = 0.007, .attack = 0.0005});
    addNoise(
        s, random,
        {.length = 0.015, .freq = 4000, .q = 1.5, .amp = 0.3, .attack = 0.0003, .decay = 0.002});
    applyFades(s, 0.0005, 0.02);
    return s;
}

// A falling sweep with a swish of noise following it down.
Signal clearUp(int variant, Random& random) {
    const double length = 0.24 + 0.02 * (variant - 1);
    const double from = 1500 + 200 * (variant - 1);
    const double to = 350 + 50 * (variant - 1);
    Signal s = silence(length);
    addPartial(s, {.freq = from,
                   .amp = 0.8,
                   .decay = length * 0.45,
                   .attack = 0.004,
                   .freqEnd = to,
                   .glideTime = length});
    addNoise(s, random,
             {.length = length,
              .freq = 5000,
              .freqEnd = 800,
              .q = 1.2,
              .amp = 0.5,
              .attack = 0.01,
              .decay = length * 0.35});
    applyFades(s, 0.001, 0.04);
    return s;
}

// Two crisp clicks in quick succession, the second a little lower and softer.
Signal deleteUp(int, Random& random) {
    Signal s = silence(0.1);
    for (int i = 0; i < 2; ++i) {
        const double start = 0.045 * i, level = i == 0 ? 1.0 : 0.75;
        addNoise(s, random,
                 {.start = start,
                  .length = 0.02,
                  .freq = 3500.0 - 600 * i,
                  .q = 2,
                  .amp = level,
                  .attack = 0.0003,
                  .decay = 0.0025});
        addPartial(s, {.freq = 1200.0 - 200 * i,
                       .amp = 0.5 * level,
                       .decay = 0.005,
                       .attack = 0.0005,
                       .start = start});
    }
    applyFades(s, 0.0005, 0.015);
    return s;
}

// A low double buzz: "uh-uh".
Signal shake(int, Random&) {
    Signal s = silence(0.28);
    addBuzz(s, {.length = 0.28, .freq = 98, .amp = 1.0, .pulses = 2});
    applyFades(s, 0.003, 0.02);
    return s;
}

// Little plucked notes of C major pentatonic from C5.
Signal numberTapped(int variant, Random& random) {
    Signal s = silence(0.25);
    addPluck(s, random,
             {.freq = midiToFrequency(pentatonicNote(72, variant - 1)),
              .amp = 1.0,
              .decay = 0.22,
              .brightness = 0.5});
    applyFades(s, 0.0005, 0.04);
    return s;
}

// A soft grace-note pluck rising a fourth or fifth: picking a number up to change it.
Signal numberEdit(int variant, Random& random) {
    static const std::vector<std::pair<int, int>> kSteps = {{76, 81}, {79, 84}, {81, 86}, {84, 88}};
    const auto [first, second] = kSteps[std::size_t(variant - 1) % kSteps.size()];
    Signal s = silence(0.28);
    addPluck(s, random,
             {.freq = midiToFrequency(first), .amp = 0.6, .decay = 0.12, .brightness = 0.45});
    addPluck(s, random,
             {.start = 0.05,
              .freq = midiToFrequency(second),
              .amp = 1.0,
              .decay = 0.2,
              .brightness = 0.45});
    applyFades(s, 0.0005, 0.04);
    return s;
}

Signal spinSlow(int variant, Random& random) {
    const double length = 0.8 + 0.04 * (variant - 1);  // 0.8 s to 1.16 s
    Signal s = silence(length);
    addWhoosh(s, random,
              {.length = length,
               .lowFreq = 280,
               .highFreq = 1500.0 + 100 * variant,
               .endFreq = 450,
               .q = 2.2,
               .amp = 1.0,
               .peakAt = 0.38 + 0.02 * (variant % 5)});
    applyFades(s, 0.01, 0.05);
    return s;
}

Signal spinFast(int variant, Random& random) {
    const double length = 0.35 + 0.04 * (variant - 1);  // 0.35 s to 0.55 s
    Signal s = silence(length);
    addWhoosh(s, random,
              {.length = length,
               .lowFreq = 600,
               .highFreq = 3000.0 + 150 * variant,
               .endFreq = 900,
               .q = 2.5,
               .amp = 1.0,
               .peakAt = 0.33});
    applyFades(s, 0.005, 0.03);
    return s;
}

}  // namespace

const std::vector<SoundFamily>& soundFamilies() {
    static const std::vector<SoundFamily> kFamilies = {
        {"calculator-key-down-", 1, keyDown},
        {"equals-key-", 6, equalsUp},
        {"calculator-operations-key-", 3, operatorUp},
        {"calculator-numbers-key-", 18, numberUp},
        {"calculator-clear-key-", 3, clearUp},
        {"calculator-delete-key-", 1, deleteUp},
        {"calculator-shake-", 1, shake},
        {"number-tapped-", 7, numberTapped},
        {"number-edit-", 4, numberEdit},
        {"spin-slow-", 10, spinSlow},
        {"spin-fast-", 6, spinFast},
    };
    return kFamilies;
}

std::string soundFileName(const std::string& prefix, int variant) {
    return prefix + std::to_string(variant) + ".caf";
}

}  // namespace assetgen::sounds
