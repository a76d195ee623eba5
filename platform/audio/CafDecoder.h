#pragma once

// Reads Core Audio Format files holding linear PCM into 16-bit frames. It checks every size
// against the bytes it was given and answers an error value for anything malformed or outside
// what it supports; it never reads past the input. Opening files and playing is left to others.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/audio/PcmAudio.h"
#include "platform/core/Result.h"

namespace audio {

enum class CafError {
    none,
    truncatedHeader,          // fewer bytes than the file header
    notCaf,                   // the file type is not 'caff'
    unsupportedVersion,       // a file version other than 1
    missingDescription,       // the first chunk is not 'desc', or there is none
    badDescription,           // a 'desc' chunk of the wrong size, or a second one
    truncatedChunk,           // a chunk header or body runs past the end of the input
    badChunkSize,             // a negative size (-1 is allowed for a final 'data' chunk only)
    missingData,              // no 'data' chunk
    duplicateData,            // more than one 'data' chunk
    notLinearPcm,             // a format other than 'lpcm'
    unsupportedSampleFormat,  // bit depth, float/integer, packet layout not handled
    unsupportedChannelCount,  // other than mono or stereo
    badSampleRate,            // not a finite rate in (0, 1 MHz]
};

// Accepts integer samples of 8, 16, 24 or 32 bits (signed) and float samples of 32 or 64 bits,
// big or little endian, mono or stereo; everything is converted to 16-bit. A trailing partial
// frame in the data is dropped. A refused file's error is describeCafError()'s text.
core::Result<PcmAudio> decodeCaf(std::span<const std::uint8_t> bytes);

std::string_view describeCafError(CafError error);

}  // namespace audio
