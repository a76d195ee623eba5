/*
 * Runs the recipe of each sound family for each of its variants, brings the result to a common
 * peak and converts it to 16-bit samples, then encodes and writes the files, stopping at the first
 * failure.
 */
#include "tools/gen-sounds/SoundGenerator.h"

#include "platform/audio/CafEncoder.h"
#include "tools/assetgen/FileOutput.h"
#include "tools/gen-sounds/SoundCatalog.h"

namespace assetgen::sounds {
namespace {

// FNV-1a: a stable seed from a file name, independent of the standard library's hash.
std::uint64_t seedFor(const std::string& name) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace

std::vector<GeneratedSound> synthesizeSounds() {
    std::vector<GeneratedSound> sounds;
    for (const auto& family : soundFamilies()) {
        for (int variant = 1; variant <= family.variants; ++variant) {
            std::string name = soundFileName(family.prefix, variant);
            // A fresh generator per file keeps the files independent: adding or reordering sounds
            // leaves the noise of the others as it was.
            Random random(seedFor(name));
            Signal signal = family.make(variant, random);
            // Must come before toPcm16(), which clips at 1.0; recipes add up several parts and can
            // go beyond that.
            normalizePeak(signal, kPeakDbfs);
            sounds.push_back({name, audio::PcmAudio{kSampleRate, 1, toPcm16(signal)}});
        }
    }
    return sounds;
}

bool writeSounds(const std::filesystem::path& folder, std::string* error) {
    for (const auto& sound : synthesizeSounds()) {
        auto bytes = audio::encodeCaf(sound.audio, audio::ByteOrder::little);
        if (!writeFile(folder / sound.fileName, bytes)) {
            if (error) *error = "cannot write " + (folder / sound.fileName).string();
            return false;
        }
    }
    return true;
}

}  // namespace assetgen::sounds
