/*
 * Checks CAF encoding and decoding down to single bytes. Two tests pass the encoder's output to
 * the decoder whole or cut short, while the others mostly assemble input with a small chained
 * builder, so that sizes, order and fields can be wrong on purpose. The builder only appends to
 * one vector, so the order of its calls is the order of the chunks. Expected failures are compared
 * by the text belonging to an error code, since that is what a decode result hands back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/CafDecoder.h"
#include "platform/audio/CafEncoder.h"

namespace audio {
namespace {

// Builds CAF bytes field by field so that each test can break exactly one thing.
struct CafBuilder {
    std::vector<std::uint8_t> bytes;

    // Appends the low size bytes of v, most significant first: be(0x0102, 2) shifts by 8, then by
    // 0, and appends 01 02. The size must not exceed 8, or the shift would reach the width of v.
    CafBuilder& be(std::uint64_t v, int size) {
        for (int i = size - 1; i >= 0; --i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    CafBuilder& tag(const char* code) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(code[i]));
        return *this;
    }
    CafBuilder& raw(std::vector<std::uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    CafBuilder& header(const char* type = "caff", std::uint16_t version = 1) {
        return tag(type).be(version, 2).be(0, 2);
    }
    // Writes only the 12-byte chunk header. The size is whatever the caller claims, so a test can
    // declare 1000 bytes and supply 4. A size of -1 goes out as eight FF bytes.
    CafBuilder& chunk(const char* type, std::int64_t size) {
        return tag(type).be(static_cast<std::uint64_t>(size), 8);
    }
    // Derives a tightly packed packet size: 2 channels of 16 bits give 2 * (16 / 8) = 4 bytes. The
    // division drops remainders, so 12 bits would give 1 byte; such widths go through descRaw.
    CafBuilder& desc(double rate, std::uint32_t flags, std::uint32_t channels, std::uint32_t bits,
                     const char* format = "lpcm") {
        return descRaw(rate, format, flags, channels * (bits / 8), 1, channels, bits);
    }
    // Takes each field as given, so packet size, channels and sample width may contradict each
    // other. The body still fills its declared 32 bytes.
    CafBuilder& descRaw(double rate, const char* format, std::uint32_t flags,
                        std::uint32_t bytesPerPacket, std::uint32_t framesPerPacket,
                        std::uint32_t channels, std::uint32_t bits) {
        chunk("desc", 32).be(std::bit_cast<std::uint64_t>(rate), 8).tag(format).be(flags, 4);
        return be(bytesPerPacket, 4).be(framesPerPacket, 4).be(channels, 4).be(bits, 4);
    }
    // The declared size includes the 4-byte edit count before the samples, so four sample bytes
    // give a size of 8 and none give 4.
    CafBuilder& data(std::vector<std::uint8_t> samples) {
        chunk("data", std::int64_t(4 + samples.size())).be(0, 4);
        return raw(std::move(samples));
    }
};

constexpr std::uint32_t kLittle = 2;
constexpr std::uint32_t kFloat = 1;

std::vector<std::uint8_t> floatBytesLittle(std::vector<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        auto v = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    }
    return out;
}

TEST(CafEncoder, RoundTripsMonoAndStereoInBothByteOrders) {
    PcmAudio mono{44100, 1, {0, 1, -1, 32767, -32768, 1234, -4321}};
    PcmAudio stereo{48000, 2, {100, -100, 32767, -32768, 0, 7}};
    for (const auto& audio : {mono, stereo}) {
        for (auto order : {ByteOrder::little, ByteOrder::big}) {
            auto bytes = encodeCaf(audio, order);
            auto decoded = decodeCaf(bytes);
            ASSERT_TRUE(decoded.ok()) << decoded.error();
            EXPECT_EQ(*decoded, audio);
            EXPECT_EQ(decoded->frameCount(), audio.samples.size() / audio.channels);
        }
    }
}

TEST(CafEncoder, WritesTheDocumentedLayout) {
    auto bytes = encodeCaf(PcmAudio{44100, 1, {0x0102}}, ByteOrder::little);
    // File header 8, desc header 12 and body 32, data header 12, edit count 4 and one sample of 2
    // make 70 bytes. The data tag therefore starts at 8 + 12 + 32 = 52.
    ASSERT_EQ(bytes.size(), 8u + 12 + 32 + 12 + 4 + 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "caff");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "desc");
    EXPECT_EQ(std::string(bytes.begin() + 52, bytes.begin() + 56), "data");
    // The flags follow the 8-byte rate and 4-byte format code, so they fill bytes 12 to 15 of the
    // desc body, with the low byte last.
    EXPECT_EQ(bytes[8 + 12 + 15], 2);  // little-endian flag
    EXPECT_EQ(bytes[bytes.size() - 2], 0x02);
    EXPECT_EQ(bytes[bytes.size() - 1], 0x01);
}

TEST(CafDecoder, ConvertsOtherSampleFormatsTo16Bit) {
    struct Case {
        const char* name;
        std::uint32_t flags, channels, bits;
        std::vector<std::uint8_t> data;
        std::vector<std::int16_t> expected;
    };
    // Narrow samples move to the high byte, so FF, which is -1, becomes -256. Wide ones keep their
    // top 16 bits: 12345678 becomes 1234 and FFFFFFFF stays -1. Floats are scaled by 32767 and
    // rounded, so 0.5 gives 16383.5 and then 16384. Beyond full scale they are clamped, with -3.0
    // stopping at -32767, and NaN becomes 0.
    const Case cases[] = {
        {"8-bit signed", 0, 1, 8, {0x7F, 0x80, 0x00, 0xFF}, {0x7F00, -32768, 0, -256}},
        {"16-bit big", 0, 1, 16, {0x12, 0x34, 0xFF, 0xFE}, {0x1234, -2}},
        {"16-bit little stereo", kLittle, 2, 16, {0x34, 0x12, 0xFE, 0xFF}, {0x1234, -2}},
        {"24-bit big", 0, 1, 24, {0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00}, {32767, -32768}},
        {"24-bit little", kLittle, 1, 24, {0x00, 0x34, 0x12}, {0x1234}},
        {"32-bit big", 0, 1, 32, {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF}, {0x1234, -1}},
        {"32-bit little", kLittle, 1, 32, {0x78, 0x56, 0x34, 0x12}, {0x1234}},
        {"float little, clamped",
         kFloat | kLittle,
         1,
         32,
         floatBytesLittle({0.5f, -1.0f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}),
         {16384, -32767, 32767, -32767, 0}},
        {"float big", kFloat, 1, 32, {0x3F, 0x00, 0x00, 0x00}, {16384}},
        {"double big", kFloat, 1, 64, {0xBF, 0xE0, 0, 0, 0, 0, 0, 0}, {-16384}},
    };
    for (const auto& c : cases) {
        // The copy made by auto matters: the chain returns a reference to a temporary that dies
        // with this statement, so auto& would dangle.
        auto bytes = CafBuilder().header().desc(22050, c.flags, c.channels, c.bits).data(c.data);
        auto decoded = decodeCaf(bytes.bytes);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error();
        EXPECT_EQ(decoded->samples, c.expected) << c.name;
        EXPECT_EQ(decoded->channels, int(c.channels)) << c.name;
        EXPECT_EQ(decoded->sampleRate, 22050) << c.name;
    }
}

// The first free chunk has an odd size and no padding byte, so rounding sizes up to even would
// miss the next chunk header. Other chunks may be empty, and may stand before or after the data.
TEST(CafDecoder, SkipsOtherChunksAndAcceptsOpenEndedData) {
    auto withExtras = CafBuilder()
                          .header()
                          .desc(44100, kLittle, 1, 16)
                          .chunk("free", 3)
                          .raw({9, 9, 9})
                          .chunk("info", 0)
                          .data({1, 0, 2, 0})
                          .chunk("free", 1)
                          .raw({0});
    auto decoded = decodeCaf(withExtras.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->samples, (std::vector<std::int16_t>{1, 2}));

    // A recorder that never finished writes -1 and the data runs to the end of the file.
    auto openEnded =
        CafBuilder()
            .header()
            .desc(44100, kLittle, 2, 16)
            .chunk("data", -1)
            .be(0, 4)
            .raw({1, 0, 2, 0, 3, 0, 4, 0, 5});  // the odd trailing byte is a partial frame
    // Nine bytes follow the edit count and a 16-bit stereo frame takes 4, so 2 frames remain and 1
    // byte is dropped.
    decoded = decodeCaf(openEnded.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->samples, (std::vector<std::int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(decoded->frameCount(), 2u);

    // A data chunk holding nothing but its edit count is valid, unlike a file without any data
    // chunk, which must fail with missingData.
    auto empty = CafBuilder().header().desc(44100, kLittle, 1, 16).data({});
    decoded = decodeCaf(empty.bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frameCount(), 0u);
    EXPECT_EQ(decoded->duration(), 0.0);
}

TEST(CafDecoder, RejectsMalformedInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Returns a new builder on each call, because the deduced return type drops the reference, so
    // rows can extend it independently.
    auto good = [] { return CafBuilder().header().desc(44100, kLittle, 1, 16); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        CafError expected;
    };
    // Some rows have more than one defect and so fix which error wins: a RIFF header with no desc
    // reports notCaf, not missingDescription. The largest 64-bit size has to be checked against
    // the bytes left, since adding it to a position would overflow. Size -1 is accepted for data
    // alone, and -2 not even there. A data size of 2 cannot hold the 4-byte edit count.
    const Case cases[] = {
        {"empty", {}, CafError::truncatedHeader},
        {"short header", {'c', 'a', 'f', 'f', 0, 1, 0}, CafError::truncatedHeader},
        {"wrong type", CafBuilder().header("RIFF").bytes, CafError::notCaf},
        {"version 2", CafBuilder().header("caff", 2).bytes, CafError::unsupportedVersion},
        {"header only", CafBuilder().header().bytes, CafError::missingDescription},
        {"data before desc", CafBuilder().header().data({0, 0}).desc(44100, kLittle, 1, 16).bytes,
         CafError::missingDescription},
        {"partial chunk header", CafBuilder().header().tag("desc").be(0, 4).bytes,
         CafError::truncatedChunk},
        {"desc too short", CafBuilder().header().chunk("desc", 16).be(0, 8).be(0, 8).bytes,
         CafError::badDescription},
        {"desc body cut off", CafBuilder().header().chunk("desc", 32).be(0, 8).bytes,
         CafError::truncatedChunk},
        {"second desc", good().desc(44100, kLittle, 1, 16).data({}).bytes,
         CafError::badDescription},
        {"chunk past end", good().chunk("data", 1000).be(0, 4).bytes, CafError::truncatedChunk},
        {"huge chunk size", good().chunk("free", std::numeric_limits<std::int64_t>::max()).bytes,
         CafError::truncatedChunk},
        {"negative size", good().chunk("data", -2).be(0, 4).bytes, CafError::badChunkSize},
        {"-1 on another chunk", good().chunk("free", -1).bytes, CafError::badChunkSize},
        {"data without edit count", good().chunk("data", 2).be(0, 2).bytes, CafError::badChunkSize},
        {"no data", good().chunk("free", 0).bytes, CafError::missingData},
        {"two data chunks", good().data({0, 0}).data({0, 0}).bytes, CafError::duplicateData},
        {"aac", CafBuilder().header().desc(44100, 0, 1, 16, "aac ").data({}).bytes,
         CafError::notLinearPcm},
        {"zero rate", CafBuilder().header().desc(0, kLittle, 1, 16).data({}).bytes,
         CafError::badSampleRate},
        {"negative rate", CafBuilder().header().desc(-44100, kLittle, 1, 16).data({}).bytes,
         CafError::badSampleRate},
        {"NaN rate", CafBuilder().header().desc(nan, kLittle, 1, 16).data({}).bytes,
         CafError::badSampleRate},
        {"no channels", CafBuilder().header().descRaw(44100, "lpcm", 0, 0, 1, 0, 16).data({}).bytes,
         CafError::unsupportedChannelCount},
        {"three channels", CafBuilder().header().desc(44100, 0, 3, 16).data({}).bytes,
         CafError::unsupportedChannelCount},
        {"12 bits", CafBuilder().header().descRaw(44100, "lpcm", 0, 2, 1, 1, 12).data({}).bytes,
         CafError::unsupportedSampleFormat},
        {"16-bit float", CafBuilder().header().desc(44100, kFloat, 1, 16).data({}).bytes,
         CafError::unsupportedSampleFormat},
        {"padded packets",
         CafBuilder().header().descRaw(44100, "lpcm", 0, 4, 1, 1, 24).data({}).bytes,
         CafError::unsupportedSampleFormat},
        {"zero bytes per packet",
         CafBuilder().header().descRaw(44100, "lpcm", 0, 0, 1, 1, 16).data({}).bytes,
         CafError::unsupportedSampleFormat},
        {"two frames per packet",
         CafBuilder().header().descRaw(44100, "lpcm", 0, 4, 2, 1, 16).data({}).bytes,
         CafError::unsupportedSampleFormat},
    };
    for (const auto& c : cases) {
        auto decoded = decodeCaf(c.bytes);
        EXPECT_FALSE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded.error(), describeCafError(c.expected)) << c.name;
    }
}

// The whole file is 8 + 12 + 32 + 12 + 4 + 12 = 80 bytes, so the cuts run from 0 to 79. Cuts
// inside the samples must fail too, because only a declared size of -1 lets data run to wherever
// the file ends.
TEST(CafDecoder, NeverReadsPastTheInputWhenCutAnywhere) {
    // Every proper prefix of a valid file is rejected with an error, wherever the cut falls.
    PcmAudio audio{44100, 2, {1, -1, 2, -2, 3, -3}};
    auto bytes = encodeCaf(audio);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A copy of just n bytes ends its contents at the cut, so a memory checker can notice a
        // read beyond it.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        auto decoded = decodeCaf(cut);
        if (decoded) {
            ADD_FAILURE() << "prefix of " << n << " bytes decoded";
        } else {
            EXPECT_NE(decoded.error(), describeCafError(CafError::none)) << n;
        }
    }
}

}  // namespace
}  // namespace audio
