#pragma once

// Writes 16-bit linear PCM as a Core Audio Format file: the file header, a 'desc' chunk and a
// 'data' chunk, nothing else. Used by the sound generator and by tests; the app only reads.

#include <cstdint>
#include <vector>

#include "platform/audio/PcmAudio.h"

namespace audio {

enum class ByteOrder { little, big };

// The audio must have a positive rate and at least one channel; the sample count is taken as
// it stands (a caller's partial frame is written too and dropped again by the decoder).
std::vector<std::uint8_t> encodeCaf(const PcmAudio& audio, ByteOrder order = ByteOrder::little);

}  // namespace audio
