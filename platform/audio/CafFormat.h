#pragma once

// Field values of the Core Audio Format shared by the encoder and the decoder. Every field of
// the container is big-endian; only the sample data follows the byte order its flags name.

#include <cstdint>

namespace audio::caf {

constexpr std::uint32_t fourCc(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

constexpr std::uint32_t kFileType = fourCc("caff");
constexpr std::uint16_t kFileVersion = 1;
constexpr std::uint32_t kDescriptionChunk = fourCc("desc");
constexpr std::uint32_t kDataChunk = fourCc("data");
constexpr std::uint32_t kLinearPcm = fourCc("lpcm");

constexpr std::uint32_t kFlagIsFloat = 1u << 0;
constexpr std::uint32_t kFlagIsLittleEndian = 1u << 1;

constexpr std::size_t kFileHeaderSize = 8;    // type, version, flags
constexpr std::size_t kChunkHeaderSize = 12;  // type, 64-bit size
constexpr std::size_t kDescriptionSize = 32;
constexpr std::size_t kEditCountSize = 4;  // leads the 'data' chunk's body

}  // namespace audio::caf
