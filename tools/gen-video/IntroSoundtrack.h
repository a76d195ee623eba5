#pragma once

// The intro video's sound: a soft low chord that swells and fades, with a short bright pluck
// each time a character starts its flight. Synthesised from fixed numbers, so every run gives
// the same samples.

#include <vector>

#include "platform/audio/PcmAudio.h"

namespace assetgen::video {

// Mono, 44.1 kHz, `seconds` long; pluckTimes are the seconds at which plucks start.
audio::PcmAudio synthesizeSoundtrack(double seconds, const std::vector<double>& pluckTimes);

}  // namespace assetgen::video
