// Feeds arbitrary bytes to the CAF decoder. Whatever it accepts must be self-consistent and must
// survive a round trip through the encoder unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/audio/CafDecoder.h"
#include "platform/audio/CafEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = audio::decodeCaf(std::span(data, size));
    if (!decoded) {
        if (decoded.error().empty()) std::abort();
        return 0;
    }
    const auto& pcm = *decoded;
    if (pcm.channels < 1 || pcm.channels > 2 || !(pcm.sampleRate > 0)) std::abort();
    if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0) std::abort();
    if (pcm.samples.size() > size) std::abort();  // output never outgrows the input

    auto again = audio::decodeCaf(audio::encodeCaf(pcm, audio::ByteOrder::big));
    if (!again || !(*again == pcm)) {
        std::fprintf(stderr, "round trip changed the audio\n");
        std::abort();
    }
    return 0;
}
