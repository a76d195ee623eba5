#pragma once

// Every sound file the app loads, as families: a file prefix, the number of variants (files
// prefix + "1" ... prefix + N, extension "caf") and the recipe that synthesises one variant.
// The five key-down groups share one file. Playback volumes and copies belong to the app.

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Random.h"
#include "tools/gen-sounds/Synth.h"

namespace assetgen::sounds {

// Every file is normalised to this peak, leaving headroom for resampling in the mixer.
constexpr double kPeakDbfs = -3.0;

struct SoundFamily {
    std::string prefix;
    int variants = 1;
    // Makes variant 1 ... variants; random is seeded from the file name.
    std::function<Signal(int variant, Random& random)> make;
};

const std::vector<SoundFamily>& soundFamilies();

std::string soundFileName(const std::string& prefix, int variant);

}  // namespace assetgen::sounds
