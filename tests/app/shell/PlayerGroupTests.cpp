/*
 * Checks a group of sound players: which file names it derives, how it loads them from a bundle,
 * and how loud it plays at a given system volume. The loading tests write small CAF files into a
 * temporary folder that acts as the bundle, then call loadPlayers() and inspect the players, the
 * fixture's audio device and the log. The naming and volume tests need no files, as they only ask
 * the group for computed values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/PlayerGroup.h"
#include "platform/audio/CafEncoder.h"
#include "tests/app/shell/SoundsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace calc {
namespace {

using core::LogLevel;

// Makes a mono ramp, so the number of samples equals the number of frames. The frame count is what
// tells the files apart after loading. Sample i is i * 100, which fits 16 bits up to 327 frames
// (32,600 at the last one).
audio::PcmAudio click(int frames) {
    audio::PcmAudio audio;
    audio.sampleRate = 44100;
    audio.channels = 1;
    for (int i = 0; i < frames; ++i)
        audio.samples.push_back(std::int16_t(i * 100));
    return audio;
}

// The stream closes when the function returns, so the bytes are on file before a test calls
// loadPlayers().
void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class PlayerGroupTest : public test::SoundsFixture {
protected:
    ::test::TempFolder folder_;
    // Must stay below folder_: members are initialized in order of declaration, and this one takes
    // the folder's path.
    core::Bundle bundle_{folder_.path(), nlohmann::json::object()};
};

// The numbers after the prefix are the variants, then the copies: 3 variants with 2 copies run 1,
// 2, 3, 1, 2, 3. Variants count from 1 without padding, so index 9 is "-10".
TEST_F(PlayerGroupTest, FileNamesRunThroughTheVariantsOncePerCopy) {
    PlayerGroup opUp("opUp", "calculator-operations-key-", 3, 2, 0.04f);
    EXPECT_EQ(opUp.fileNames(), (std::vector<std::string>{
                                    "calculator-operations-key-1", "calculator-operations-key-2",
                                    "calculator-operations-key-3", "calculator-operations-key-1",
                                    "calculator-operations-key-2", "calculator-operations-key-3"}));
    PlayerGroup numberUp("numberUp", "calculator-numbers-key-", 18, 1, 0.05f);
    ASSERT_EQ(numberUp.fileNames().size(), 18u);
    EXPECT_EQ(numberUp.fileNames()[9], "calculator-numbers-key-10");
    EXPECT_EQ(numberUp.fileNames()[17], "calculator-numbers-key-18");
    // The folder is put in front as it stands, so it has to bring its own slash. Setting it after
    // construction still takes effect.
    numberUp.folderPath = "sounds/";
    EXPECT_EQ(numberUp.fileNames()[0], "sounds/calculator-numbers-key-1");
}

TEST_F(PlayerGroupTest, LoadsEveryFileOncePerCopyInOrder) {
    writeFile(folder_ / "tick-1.caf", audio::encodeCaf(click(10)));
    writeFile(folder_ / "tick-2.caf", audio::encodeCaf(click(20)));
    PlayerGroup group("tick", "tick-", 2, 3, 0.2f);
    group.loadPlayers(bundle_);

    ASSERT_EQ(group.players.size(), 6u);
    // Two files times three copies: the 10-frame and 20-frame clips alternate, which shows that
    // whole rounds are loaded and not each file three times in a row.
    const std::size_t frames[] = {10, 20, 10, 20, 10, 20};
    for (std::size_t i = 0; i < group.players.size(); ++i) {
        const auto& p = group.players[i];
        EXPECT_EQ(p.context, "");
        EXPECT_EQ(p.player->audio().frameCount(), frames[i]) << i;
        EXPECT_TRUE(p.player->isLoaded()) << i;
    }
    // Separate sources: each copy can play while another still does.
    EXPECT_NE(group.players[0].player, group.players[2].player);
    EXPECT_EQ(device_->voiceCount(), 6);
    EXPECT_TRUE(logs_.records().empty());
}

// A file that fails costs only its own player. Of the three names one loads, and the unreadable
// and the absent file each log the same error.
TEST_F(PlayerGroupTest, MissingAndBrokenFilesAreLoggedAndSkipped) {
    writeFile(folder_ / "clear-1.caf", audio::encodeCaf(click(10)));
    writeFile(folder_ / "clear-2.caf", {'n', 'o', 't', ' ', 'c', 'a', 'f'});
    // clear-3.caf is missing altogether.
    PlayerGroup group("clearUp", "clear-", 3, 1, 0.07f);
    group.loadPlayers(bundle_);

    ASSERT_EQ(group.players.size(), 1u);
    EXPECT_EQ(group.players[0].player->audio().frameCount(), 10u);
    // The message is written as it stands, its "${public}@" unfilled.
    EXPECT_EQ(logs_.messages("audio", LogLevel::error),
              (std::vector<std::string>{"Failed to load audio for: ${public}@",
                                        "Failed to load audio for: ${public}@"}));
}

TEST_F(PlayerGroupTest, LoadsWithoutAnOutputButStaysUnloaded) {
    // Replaces the fixture's device with no output at all until the end of the test. The files are
    // still decoded into players, and the lack of an output is not logged as a failure.
    audio::ScopedAudioDevice none(nullptr);
    writeFile(folder_ / "tick-1.caf", audio::encodeCaf(click(10)));
    PlayerGroup group("tick", "tick-", 1, 2, 0.2f);
    group.loadPlayers(bundle_);
    ASSERT_EQ(group.players.size(), 2u);
    EXPECT_FALSE(group.players[0].player->isLoaded());
    EXPECT_TRUE(logs_.records().empty());
}

// The clicks stay about as loud whatever the system volume: the local volume is divided by the
// cube of the output volume (floored at 1/16) and capped at full scale.
TEST_F(PlayerGroupTest, VolumeMakesUpForTheOutputVolume) {
    struct Case {
        float localVolume;
        float outputVolume;
        float expected;
    };
    // The zero row shows that muting comes before the floor: with 1/16 as the output volume, 0.05
    // * 4096 would be capped to 1 and play at full scale. 0.07 lies just above the floor of
    // 0.0625, so its own cube counts and gives about 0.29 instead of 0.4096.
    const Case cases[] = {
        {0.05f, 1.0f, 0.05f},  // full system volume: the group's own loudness
        {0.05f, 0.5f, 0.4f},   // 0.05 / 0.125
        {0.05f, 0.25f, 1.0f},  // 3.2, capped
        {0.05f, 0.0f, 0.0f},   // muted
        {0.05f, -1.0f, 0.0f},  // below zero: muted too
        {0.02f, 0.5f, 0.16f},  // equalsUp
        {0.02f, 0.3f, 0.02f / 0.027f},
        {0.2f, 0.8f, 0.2f / 0.512f},  // the down groups
        {0.2f, 0.5f, 1.0f},           // 1.6, capped
        {0.0001f, 0.01f, 0.4096f},    // below 1/16 counts as 1/16
        {0.0001f, 0.0625f, 0.4096f},
        {0.0001f, 0.07f, 0.0001f / 0.000343f},
    };
    for (const auto& c : cases) {
        PlayerGroup group("g", "g-", 1, 1, c.localVolume);
        EXPECT_NEAR(group.volume(c.outputVolume), c.expected, 1e-6)
            << c.localVolume << " at " << c.outputVolume;
    }
}

// With the flag off, half the output volume leaves 0.05 as it is, where the compensation would
// give 0.4. An output volume of zero still mutes.
TEST_F(PlayerGroupTest, WithoutConstantGlobalVolumeTheLocalVolumeStands) {
    PlayerGroup group("g", "g-", 1, 1, 0.05f);
    group.constantGlobalVolume = false;
    EXPECT_FLOAT_EQ(group.volume(0.5f), 0.05f);
    EXPECT_FLOAT_EQ(group.volume(1.0f), 0.05f);
    EXPECT_FLOAT_EQ(group.volume(0.0f), 0.0f);
}

}  // namespace
}  // namespace calc
