/*
 * Checks the sound files in the app's resource folder, the generator that writes them and the
 * signal steps beneath it. The bundled files are decoded and measured for length, level and quiet
 * ends; the synthesised set is examined in memory for size and repeats; and the generator's output
 * is compared byte for byte with the bundle. The group table describes the files the first test
 * expects, and its total of 60 is repeated as a number in three tests, so a new variant means
 * changing all of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/CafDecoder.h"
#include "platform/core/Resources.h"
#include "tests/support/TempFolder.h"
#include "tools/gen-sounds/SoundGenerator.h"
#include "tools/gen-sounds/Synth.h"

namespace assetgen::sounds {
namespace {

namespace fs = std::filesystem;

// The files the app's sound groups load: prefix, number of variants, longest allowed length.
struct Family {
    std::string prefix;
    int variants;
    double maxSeconds;
};
// Variants are numbered from 1 without gaps. The counts add up to 60, of which the two spin groups
// hold 16.
const std::vector<Family> kFamilies = {
    {"calculator-key-down-", 1, 0.3},
    {"equals-key-", 6, 0.45},
    {"calculator-operations-key-", 3, 0.3},
    {"calculator-numbers-key-", 18, 0.3},
    {"calculator-clear-key-", 3, 0.3},
    {"calculator-delete-key-", 1, 0.3},
    {"calculator-shake-", 1, 0.3},
    {"number-tapped-", 7, 0.3},
    {"number-edit-", 4, 0.3},
    {"spin-slow-", 10, 1.25},
    {"spin-fast-", 6, 1.25},
};

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Full scale, 32768, is 0 dB and half of it about -6 dB. Silence gives minus infinity, which
// passes the upper limit below but fails the lower one.
double dbfs(double amplitude) {
    return 20.0 * std::log10(amplitude / 32768.0);
}

TEST(SoundFiles, BundleHoldsEveryFileOfEveryGroupAsValidAudio) {
    const fs::path bundle = core::resourcesDirectory();
    std::size_t checked = 0;
    for (const auto& family : kFamilies) {
        for (int variant = 1; variant <= family.variants; ++variant) {
            const std::string name = family.prefix + std::to_string(variant) + ".caf";
            SCOPED_TRACE(name);
            const auto bytes = readBytes(bundle / name);
            ASSERT_FALSE(bytes.empty()) << "missing in " << bundle;
            auto decoded = audio::decodeCaf(bytes);
            ASSERT_TRUE(decoded.ok()) << decoded.error();
            const auto& pcm = *decoded;
            EXPECT_EQ(pcm.sampleRate, 44100);
            EXPECT_EQ(pcm.channels, 1);
            EXPECT_GT(pcm.duration(), 0.03);
            EXPECT_LE(pcm.duration(), family.maxSeconds);

            int peak = 0;
            // Widening to int before taking the size matters for -32768, whose positive
            // counterpart does not fit in 16 bits.
            for (auto s : pcm.samples)
                peak = std::max(peak, std::abs(int(s)));
            // In sample values the peak must lie between about 2068 and 29204.
            EXPECT_LT(dbfs(peak), -1.0);
            EXPECT_GT(dbfs(peak), -24.0);
            // Faded ends: no click when a sound starts or is cut off at its end.
            EXPECT_LE(std::abs(int(pcm.samples.front())), 330);
            EXPECT_LE(std::abs(int(pcm.samples.back())), 330);
            ++checked;
        }
    }
    // Guards the table itself: a group or variant dropped from it would otherwise just be checked
    // no more.
    EXPECT_EQ(checked, 60u);
}

TEST(SoundFiles, MostSoundsAreShortAndTheSetStaysSmall) {
    std::size_t shortOnes = 0, bytes = 0, clicks = 0;
    for (const auto& sound : synthesizeSounds()) {
        // Two bytes for each 16-bit sample, without file headers. Spin sounds count towards the
        // size but not towards the share of short ones.
        bytes += sound.audio.samples.size() * 2;
        if (sound.fileName.starts_with("spin-")) continue;
        ++clicks;
        if (sound.audio.duration() < 0.3) ++shortOnes;
    }
    // With 44 sounds outside the spin groups, 0.8 * 44 = 35.2, so at least 36 must be shorter than
    // 0.3 seconds.
    EXPECT_GE(double(shortOnes), 0.8 * double(clicks));
    EXPECT_LT(bytes, 3u * 1024 * 1024);
}

TEST(SoundFiles, EveryVariantSoundsDifferent) {
    std::map<std::vector<std::int16_t>, std::string> seen;
    auto sounds = synthesizeSounds();
    EXPECT_EQ(sounds.size(), 60u);
    for (const auto& sound : sounds) {
        // The samples are the key, so two equal sounds collide whatever their names. The entry
        // already there is kept and names the earlier sound in the message.
        auto [it, inserted] = seen.emplace(sound.audio.samples, sound.fileName);
        EXPECT_TRUE(inserted) << sound.fileName << " repeats " << it->second;
    }
}

TEST(SoundFiles, GeneratorWritesIdenticalBytesEveryRunAndMatchesTheBundle) {
    ::test::TempFolder temp;
    const auto first = temp / "first";
    const auto second = temp / "second";
    std::string error;
    ASSERT_TRUE(writeSounds(first, &error)) << error;
    ASSERT_TRUE(writeSounds(second, &error)) << error;

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(first)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), 60u);
    for (const auto& name : names) {
        const auto bytes = readBytes(first / name);
        EXPECT_EQ(bytes, readBytes(second / name)) << name;
        // The build ran this same generator into the bundle.
        EXPECT_EQ(bytes, readBytes(core::resourcesDirectory() / name)) << name;
    }
}

TEST(SoundFiles, WriteFailureIsReported) {
    ::test::TempFolder temp;
    // A plain file stands where a parent folder is needed, so making "sub" beneath it fails
    // whatever rights the user has.
    const auto blocker = temp / "blocked";
    std::ofstream(blocker) << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(writeSounds(blocker / "sub", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(Synth, FadesSilenceBothEndsAndNormalisationHitsThePeak) {
    Signal s(1000, 0.5);
    // At the 44100 Hz of the bundled files the fades cover about 88 and 176 samples, so s[500]
    // lies clear of both.
    applyFades(s, 0.002, 0.004);
    EXPECT_EQ(s.front(), 0.0);
    EXPECT_EQ(s.back(), 0.0);
    EXPECT_DOUBLE_EQ(s[500], 0.5);
    normalizePeak(s, -6.0);
    // -6 dB is a factor of about 0.501, with 1.0 as full scale.
    EXPECT_NEAR(*std::max_element(s.begin(), s.end()), std::pow(10.0, -6.0 / 20.0), 1e-12);
    auto pcm = toPcm16({2.0, -2.0, 0.5});
    // Values beyond full scale are clipped before scaling by 32767, so the lowest result is
    // -32767. Half gives 16383.5, rounded to 16384.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{32767, -32767, 16384}));
}

}  // namespace
}  // namespace assetgen::sounds
