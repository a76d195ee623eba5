/*
 * Turns the bytes of a CAF file into 16-bit PCM in two phases. decodeCaf() first walks the chunks,
 * keeping the description and a view of the sample data without copying it; only after the walk is
 * the description validated and the data converted. That order matters, because convert() divides
 * by the packet size and convertSample() shifts by the sample width, and both count on validate()
 * having limited those values. A refusal at any point becomes a failed result with the text of its
 * CafError.
 */
#include "platform/audio/CafDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "platform/audio/CafFormat.h"
#include "platform/core/Compat.h"

namespace audio {
namespace {

// Does no bounds check: the caller makes sure that at + size lies within bytes. The bytes 01 02
// read with size 2 give 0x0102.
std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | bytes[at + i];
    return v;
}

struct Description {
    double sampleRate = 0;
    std::uint32_t formatId = 0;
    std::uint32_t flags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
};

// Reads fixed offsets up to byte 32, so decodeCaf() checks the size of the body before calling.
// The values are taken as they stand and judged later by validate().
Description readDescription(std::span<const std::uint8_t> body) {
    Description d;
    d.sampleRate = core::bitCast<double>(readBigEndian(body, 0, 8));
    d.formatId = std::uint32_t(readBigEndian(body, 8, 4));
    d.flags = std::uint32_t(readBigEndian(body, 12, 4));
    d.bytesPerPacket = std::uint32_t(readBigEndian(body, 16, 4));
    d.framesPerPacket = std::uint32_t(readBigEndian(body, 20, 4));
    d.channels = std::uint32_t(readBigEndian(body, 24, 4));
    d.bits = std::uint32_t(readBigEndian(body, 28, 4));
    return d;
}

CafError validate(const Description& d) {
    if (d.formatId != caf::kLinearPcm) return CafError::notLinearPcm;
    if (!(d.sampleRate > 0 && d.sampleRate <= 1e6)) return CafError::badSampleRate;  // NaN too
    if (d.channels < 1 || d.channels > 2) return CafError::unsupportedChannelCount;
    const bool isFloat = d.flags & caf::kFlagIsFloat;
    const bool bitsOk = isFloat ? (d.bits == 32 || d.bits == 64)
                                : (d.bits == 8 || d.bits == 16 || d.bits == 24 || d.bits == 32);
    // A packet must be exactly one frame without padding: 16-bit stereo needs 2 * (16 / 8) = 4
    // bytes. convert() relies on this to step through the samples at a fixed stride.
    if (!bitsOk || d.framesPerPacket != 1 || d.bytesPerPacket != d.channels * (d.bits / 8)) {
        return CafError::unsupportedSampleFormat;
    }
    return CafError::none;
}

std::int16_t fromFloat(double x) {
    if (std::isnan(x)) return 0;
    x = std::clamp(x, -1.0, 1.0);
    // Both signs use the same scale, so -1.0 gives -32767 rather than -32768, and 0.5 gives
    // 16383.5, rounded away from zero to 16384.
    return static_cast<std::int16_t>(std::lround(x * 32767.0));
}

// One sample of `size` bytes at `p`, converted to 16 bits.
std::int16_t convertSample(const std::uint8_t* p, int size, bool isFloat, bool littleEndian) {
    std::uint64_t raw = 0;
    for (int i = 0; i < size; ++i) {
        // Places each byte by its significance, whatever the host's own byte order; three
        // big-endian bytes are shifted by 16, 8 and 0.
        int shift = littleEndian ? 8 * i : 8 * (size - 1 - i);
        raw |= std::uint64_t(p[i]) << shift;
    }
    if (isFloat) {
        if (size == 4) return fromFloat(core::bitCast<float>(std::uint32_t(raw)));
        return fromFloat(core::bitCast<double>(raw));
    }
    // Sign-extend to 32 bits, then keep the top 16 bits.
    const int bits = 8 * size;
    // The shift brings the sample's sign bit to bit 31. An 8-bit 0x80 becomes 0x80000000 and ends
    // as -32768; a 24-bit 0x123456 ends as 0x1234, its low byte cut off without rounding.
    auto value = static_cast<std::int32_t>(std::uint32_t(raw << (32 - bits)));
    return static_cast<std::int16_t>(value >> 16);
}

PcmAudio convert(const Description& d, std::span<const std::uint8_t> data) {
    PcmAudio audio;
    audio.sampleRate = d.sampleRate;
    audio.channels = static_cast<int>(d.channels);
    // Integer division leaves out an incomplete last frame: 10 bytes at 4 per packet give 2
    // frames, and the loop below then reads only 8 bytes.
    const std::size_t frames = data.size() / d.bytesPerPacket;
    const int size = static_cast<int>(d.bits / 8);
    const bool isFloat = d.flags & caf::kFlagIsFloat;
    const bool littleEndian = d.flags & caf::kFlagIsLittleEndian;
    audio.samples.resize(frames * d.channels);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        audio.samples[i] = convertSample(data.data() + i * size, size, isFloat, littleEndian);
    }
    return audio;
}

core::Result<PcmAudio> refused(CafError error) {
    return core::failure(std::string(describeCafError(error)));
}

}  // namespace

core::Result<PcmAudio> decodeCaf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < caf::kFileHeaderSize) return refused(CafError::truncatedHeader);
    if (readBigEndian(bytes, 0, 4) != caf::kFileType) return refused(CafError::notCaf);
    if (readBigEndian(bytes, 4, 2) != caf::kFileVersion) {
        return refused(CafError::unsupportedVersion);
    }

    std::optional<Description> description;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t pos = caf::kFileHeaderSize;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < caf::kChunkHeaderSize) return refused(CafError::truncatedChunk);
        const auto type = std::uint32_t(readBigEndian(bytes, pos, 4));
        const auto declared = static_cast<std::int64_t>(readBigEndian(bytes, pos + 4, 8));
        pos += caf::kChunkHeaderSize;
        // Neither this subtraction nor the one above can wrap, since every accepted size is at
        // most remaining and pos therefore never passes the end.
        const std::size_t remaining = bytes.size() - pos;

        std::size_t size = 0;
        if (declared == -1 && type == caf::kDataChunk) {
            size = remaining;  // a data chunk still being written runs to the end of the file
        } else if (declared < 0) {
            return refused(CafError::badChunkSize);
        } else if (static_cast<std::uint64_t>(declared) > remaining) {
            return refused(CafError::truncatedChunk);
        } else {
            size = static_cast<std::size_t>(declared);
        }
        const auto body = bytes.subspan(pos, size);
        pos += size;

        // Once the description has been seen, chunks of other types are passed over, pos having
        // already moved beyond them.
        if (!description && type != caf::kDescriptionChunk) {
            return refused(CafError::missingDescription);
        }
        if (type == caf::kDescriptionChunk) {
            if (description || size != caf::kDescriptionSize) {
                return refused(CafError::badDescription);
            }
            description = readDescription(body);
        } else if (type == caf::kDataChunk) {
            if (data) return refused(CafError::duplicateData);
            if (size < caf::kEditCountSize) return refused(CafError::badChunkSize);
            // Skips the edit count in front of the samples. What is left may be empty; that
            // decodes to audio with no frames, which AudioSource::fromAudio() refuses.
            data = body.subspan(caf::kEditCountSize);
        }
    }
    if (!description) return refused(CafError::missingDescription);
    if (!data) return refused(CafError::missingData);
    // Checked last, so a file with both a broken chunk layout and an unsupported format is refused
    // for its layout.
    if (auto error = validate(*description); error != CafError::none) return refused(error);
    return convert(*description, *data);
}

std::string_view describeCafError(CafError error) {
    switch (error) {
        case CafError::none: return "no error";
        case CafError::truncatedHeader: return "file shorter than its header";
        case CafError::notCaf: return "not a CAF file";
        case CafError::unsupportedVersion: return "unsupported CAF version";
        case CafError::missingDescription: return "first chunk is not an audio description";
        case CafError::badDescription: return "malformed audio description";
        case CafError::truncatedChunk: return "chunk runs past the end of the file";
        case CafError::badChunkSize: return "invalid chunk size";
        case CafError::missingData: return "no audio data chunk";
        case CafError::duplicateData: return "more than one audio data chunk";
        case CafError::notLinearPcm: return "audio is not linear PCM";
        case CafError::unsupportedSampleFormat: return "unsupported sample format";
        case CafError::unsupportedChannelCount: return "unsupported channel count";
        case CafError::badSampleRate: return "invalid sample rate";
    }
    // Reached only by a value that is not one of the enumerators. Without a default case,
    // compilers can warn when a new enumerator has no text.
    return "unknown error";
}

}  // namespace audio
