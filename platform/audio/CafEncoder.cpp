/*
 * Writes 16-bit PCM as a CAF file in memory: file header, description chunk, then a single data
 * chunk, the order decodeCaf() needs. Header fields go through BigEndianWriter whatever order is
 * asked for; only the samples follow the requested byte order, which the description's flags
 * record.
 */
#include "platform/audio/CafEncoder.h"

#include <bit>

#include "platform/audio/CafFormat.h"
#include "platform/core/Compat.h"

namespace audio {
namespace {

class BigEndianWriter {
public:
    explicit BigEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void f64(double v) { u64(core::bitCast<std::uint64_t>(v)); }

private:
    void put(std::uint64_t v, int bytes) {
        // Highest byte first: 0x0102 written as two bytes gives 01, then 02.
        for (int i = bytes - 1; i >= 0; --i)
            out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    // A reference, so the vector must outlive the writer; encodeCaf() also appends samples to it
    // directly.
    std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> encodeCaf(const PcmAudio& audio, ByteOrder order) {
    const auto channels = static_cast<std::uint32_t>(audio.channels);
    const std::uint64_t dataBytes = audio.samples.size() * 2;

    std::vector<std::uint8_t> out;
    out.reserve(caf::kFileHeaderSize + 2 * caf::kChunkHeaderSize + caf::kDescriptionSize +
                caf::kEditCountSize + dataBytes);
    BigEndianWriter w(out);
    w.u32(caf::kFileType);
    w.u16(caf::kFileVersion);
    w.u16(0);

    w.u32(caf::kDescriptionChunk);
    w.u64(caf::kDescriptionSize);
    w.f64(audio.sampleRate);
    w.u32(caf::kLinearPcm);
    w.u32(order == ByteOrder::little ? caf::kFlagIsLittleEndian : 0);
    w.u32(2 * channels);  // bytes per packet: one frame
    w.u32(1);             // frames per packet
    w.u32(channels);
    w.u32(16);

    w.u32(caf::kDataChunk);
    // The chunk size covers the edit count as well as the samples.
    w.u64(caf::kEditCountSize + dataBytes);
    w.u32(0);  // edit count
    for (std::int16_t sample : audio.samples) {
        // As unsigned, -2 is 0xFFFE and splits into FE (low) and FF (high).
        auto v = static_cast<std::uint16_t>(sample);
        std::uint8_t lo = std::uint8_t(v & 0xFF), hi = std::uint8_t(v >> 8);
        if (order == ByteOrder::little) {
            out.push_back(lo);
            out.push_back(hi);
        } else {
            out.push_back(hi);
            out.push_back(lo);
        }
    }
    return out;
}

}  // namespace audio
