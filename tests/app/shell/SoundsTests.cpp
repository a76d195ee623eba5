/*
 * Checks how Sounds builds its player groups, loads them from the bundle and turns a play request
 * into a playback on a recording device. Loading, session activation and playing are queued on the
 * fixture's virtual run loop, so a test acts, calls runDue() and then looks at playbacks, logs or
 * session state. To be heard, a play needs loaded players, an attached audio node and the sound
 * switch on; the tests take these away one at a time. Captured logs tell a silent refusal from a
 * reported failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/Sounds.h"
#include "platform/audio/CafDecoder.h"
#include "platform/core/Bundle.h"
#include "platform/scene/Node.h"
#include "tests/app/shell/SoundsTestSupport.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;

// The tests install a recording output; should one slip through, it finds no real one.
[[maybe_unused]] const bool kNoRealOutput = audio::test::useOpenAlDrivers("no-such-driver");

// Adds to the shared fixture a loaded Sounds and a way to trace recorded playbacks back to the
// players of a group.
class SoundsTest : public test::SoundsFixture {
protected:
    // Sounds with every group loaded from the app's bundle.
    std::shared_ptr<Sounds> cachedSounds(std::uint64_t seed = 1) {
        auto sounds = Sounds::make(seed);
        sounds->cacheSounds({});
        // Loading waits for a loop turn, so without this the groups would still have no players
        // when the test starts.
        loop().runDue();
        // Drops the completion notice, so that tests can expect an empty log after their own
        // steps.
        logs_.clear();
        return sounds;
    }

    // Which player of group each recorded playback came from.
    static std::vector<std::size_t> playedIndexes(
        const PlayerGroup& group, const std::vector<audio::RecordingAudioDevice::Playback>& all) {
        std::vector<std::size_t> indexes;
        for (const auto& playback : all) {
            for (std::size_t i = 0; i < group.players.size(); ++i) {
                // Compares addresses, not contents, because different players may hold equal
                // audio. A playback from another group matches nothing and is left out, so the
                // result can be shorter than the list passed in.
                if (&group.players[i].player->audio() == playback.audio.get()) {
                    indexes.push_back(i);
                    break;
                }
            }
        }
        return indexes;
    }
};

// Rows stand in the order of groups(), which the pointer comparison below checks, so a new or
// moved group must change in both places. Players and node are still missing here, since
// construction neither loads nor attaches anything.
TEST_F(SoundsTest, ConstructionGivesTheFifteenGroups) {
    struct Row {
        const PlayerGroupPtr Sounds::*group;
        const char* name;
        const char* prefix;
        int variants;
        int copies;
        float localVolume;
    };
    const Row rows[] = {
        {&Sounds::equalsDownGroup, "equalsDown", "calculator-key-down-", 1, 2, 0.2f},
        {&Sounds::opDownGroup, "opDown", "calculator-key-down-", 1, 2, 0.2f},
        {&Sounds::numberDownGroup, "numberDown", "calculator-key-down-", 1, 5, 0.2f},
        {&Sounds::clearDownGroup, "clearDown", "calculator-key-down-", 1, 2, 0.2f},
        {&Sounds::deleteDownGroup, "deleteDown", "calculator-key-down-", 1, 4, 0.2f},
        {&Sounds::equalsUpGroup, "equalsUp", "equals-key-", 6, 1, 0.02f},
        {&Sounds::opUpGroup, "opUp", "calculator-operations-key-", 3, 2, 0.04f},
        {&Sounds::numberUpGroup, "numberUp", "calculator-numbers-key-", 18, 1, 0.05f},
        {&Sounds::clearUpGroup, "clearUp", "calculator-clear-key-", 3, 1, 0.07f},
        {&Sounds::deleteUpGroup, "deleteUp", "calculator-delete-key-", 1, 8, 0.2f},
        {&Sounds::shakeGroup, "shake", "calculator-shake-", 1, 1, 0.2f},
        {&Sounds::numberTappedGroup, "numberTapped", "number-tapped-", 7, 1, 0.1f},
        {&Sounds::numberEditGroup, "numberEdit", "number-edit-", 4, 1, 0.1f},
        {&Sounds::spinSlowGroup, "spinSlow", "spin-slow-", 10, 1, 0.11f},
        {&Sounds::spinFastGroup, "spinFast", "spin-fast-", 6, 1, 0.1f},
    };
    auto sounds = Sounds::make();
    const auto groups = sounds->groups();
    ASSERT_EQ(groups.size(), std::size(rows));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Row& row = rows[i];
        const PlayerGroup& g = *((*sounds).*row.group);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(groups[i].get(), &g);
        EXPECT_EQ(g.name, row.name);
        EXPECT_EQ(g.filePrefix, row.prefix);
        EXPECT_EQ(g.variants, row.variants);
        EXPECT_EQ(g.copies, row.copies);
        EXPECT_FLOAT_EQ(g.localVolume, row.localVolume);
        EXPECT_EQ(g.folderPath, "");
        EXPECT_EQ(g.fileExtension, "caf");
        EXPECT_TRUE(g.constantGlobalVolume);
        EXPECT_TRUE(g.players.empty());
        EXPECT_FALSE(g.audioNode);
    }
}

// The completion callback runs in the same turn as the loading, after the players exist and the
// notice is logged; the checks inside the callback pin that order.
TEST_F(SoundsTest, CacheSoundsLoadsEveryGroupFromTheBundleInALaterTurn) {
    auto sounds = Sounds::make(1);
    bool completed = false;
    sounds->cacheSounds([&] {
        completed = true;
        // Everything is loaded before the rest of start-up goes on.
        EXPECT_EQ(sounds->numberUpGroup->players.size(), 18u);
        EXPECT_TRUE(logs_.contains("sound", LogLevel::notice, "Cache sounds completed"));
    });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(sounds->numberUpGroup->players.empty());
    loop().runDue();
    ASSERT_TRUE(completed);

    auto bundle = core::Bundle::main();
    int total = 0;
    for (const auto& g : sounds->groups()) {
        SCOPED_TRACE(g->name);
        const auto names = g->fileNames();
        // One player for each copy of each variant: opUp has 3 variants and 2 copies, so 6
        // players.
        ASSERT_EQ(g->players.size(), std::size_t(g->variants * g->copies));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto bytes = bundle->data(names[i], "caf");
            ASSERT_TRUE(bytes) << names[i];
            EXPECT_EQ(g->players[i].player->audio(), *audio::decodeCaf(*bytes)) << names[i];
            EXPECT_TRUE(g->players[i].player->isLoaded());
        }
        total += int(g->players.size());
    }
    // The down groups give 2+2+5+2+4 = 15, the up groups 6+6+18+3+8 = 41, and shake, tapped, edit
    // and the two spins 1+7+4+10+6 = 28.
    EXPECT_EQ(total, 84);
    EXPECT_EQ(device_->voiceCount(), 84);
    // One log line, nothing failed.
    EXPECT_EQ(logs_.records().size(), 1u);
    EXPECT_EQ(logs_.messages("sound", LogLevel::notice),
              std::vector<std::string>{"Cache sounds completed"});
}

// The queued load must not keep Sounds alive: once the last owner lets go, the turn neither loads,
// logs nor calls the completion.
TEST_F(SoundsTest, CacheSoundsDoesNothingOnceSoundsAreGone) {
    auto sounds = Sounds::make(1);
    bool completed = false;
    sounds->cacheSounds([&] { completed = true; });
    sounds.reset();
    loop().runDue();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(logs_.records().empty());
}

// Missing files must not hold up start-up: the completion still runs, with one logged failure for
// each of the 84 players that could not be made.
TEST_F(SoundsTest, CacheSoundsFromABundleWithoutSoundsLeavesEveryGroupSilent) {
    core::ScopedMainBundle empty(std::make_shared<const core::Bundle>(
        std::filesystem::path("/no/such/bundle"), nlohmann::json::object()));
    auto sounds = Sounds::make(1);
    bool completed = false;
    sounds->cacheSounds([&] { completed = true; });
    loop().runDue();
    EXPECT_TRUE(completed);
    EXPECT_EQ(logs_.count("Failed to load audio for: ${public}@"), 84u);

    // With a node attached, the silence that follows can only come from the lack of players.
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    logs_.clear();
    sounds->play(sounds->shakeGroup);
    loop().runDue();
    EXPECT_TRUE(playbacks().empty());
    EXPECT_EQ(logs_.messages("sound", LogLevel::error),
              std::vector<std::string>{"Failed to find free player for: shake"});
}

TEST_F(SoundsTest, PlayRunsAPlayAudioActionOnTheAudioNodeInALaterTurn) {
    auto sounds = cachedSounds();
    auto node = scene::Node::make("audioNode");
    sounds->attachAudioNode(node);
    for (const auto& g : sounds->groups())
        EXPECT_EQ(g->audioNode, node) << g->name;

    std::vector<std::string> played;
    // onPlay reports the group whose player was picked, which lets a test count picks apart from
    // playbacks.
    sounds->onPlay = [&](const PlayerGroup& g) { played.push_back(g.name); };
    sounds->play(sounds->equalsUpGroup);
    EXPECT_TRUE(playbacks().empty());
    loop().runDue();
    ASSERT_EQ(playbacks().size(), 1u);
    EXPECT_EQ(played, std::vector<std::string>{"equalsUp"});
    EXPECT_EQ(playedIndexes(*sounds->equalsUpGroup, playbacks()).size(), 1u);
    // The action does not wait for the sound.
    EXPECT_FALSE(node->hasActions());
    EXPECT_TRUE(logs_.records().empty());
}

// A missing node stops the sound after the pick, so onPlay still fires once, and it is not logged
// as an error.
TEST_F(SoundsTest, WithoutAnAudioNodeNothingIsHeard) {
    auto sounds = cachedSounds();
    int picked = 0;
    sounds->onPlay = [&](const PlayerGroup&) { ++picked; };
    sounds->play(sounds->numberUpGroup);
    loop().runDue();
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(playbacks().empty());
    EXPECT_TRUE(logs_.records().empty());
}

TEST_F(SoundsTest, TheNodeIsReadWhenThePlayRuns) {
    auto sounds = cachedSounds();
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    sounds->play(sounds->clearUpGroup);
    // The node is gone before the play's turn comes: nothing to play it through.
    sounds->attachAudioNode(nullptr);
    loop().runDue();
    EXPECT_TRUE(playbacks().empty());

    // A new node is enough to be heard again; the loaded players are kept and need no second
    // cacheSounds.
    sounds->attachAudioNode(scene::Node::make("next"));
    sounds->play(sounds->clearUpGroup);
    loop().runDue();
    EXPECT_EQ(playbacks().size(), 1u);
}

// The switch acts before a player is picked, so onPlay stays quiet too, unlike the case of a
// missing node. It is static state shared by all Sounds, and the fixture puts it back afterwards.
TEST_F(SoundsTest, TheSoundSwitchSilencesEveryGroup) {
    auto sounds = cachedSounds();
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    int picked = 0;
    sounds->onPlay = [&](const PlayerGroup&) { ++picked; };

    Sounds::setSoundOn(false);
    EXPECT_FALSE(Sounds::isSoundOn());
    for (const auto& g : sounds->groups())
        sounds->play(g);
    loop().runDue();
    EXPECT_TRUE(playbacks().empty());
    EXPECT_EQ(picked, 0);
    EXPECT_TRUE(logs_.records().empty());

    Sounds::setSoundOn(true);
    sounds->play(sounds->shakeGroup);
    loop().runDue();
    EXPECT_EQ(playbacks().size(), 1u);
}

TEST_F(SoundsTest, PlaysAtTheVolumeForTheSessionsOutputVolume) {
    auto sounds = cachedSounds();
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    struct Case {
        float outputVolume;
        float expected;
    };
    // The expected values follow the group's local volume, 0.05, divided by the cube of the output
    // volume and capped at 1. At 0.5 that is 0.05 / 0.125 = 0.4; at 0.25 it would be 3.2, so 1 is
    // used. An output volume of 0 gives 0 instead of a division by zero, and the playback is still
    // recorded.
    const Case cases[] = {
        {1.0f, 0.05f}, {0.5f, 0.4f}, {0.25f, 1.0f}, {0.0f, 0.0f}, {0.75f, 0.05f / 0.421875f}};
    for (const auto& c : cases) {
        session_->setOutputVolume(c.outputVolume);
        // Leaves just this case's playback in the list, so that index 0 below is the right one.
        device_->clearPlaybacks();
        sounds->play(sounds->numberUpGroup);
        loop().runDue();
        ASSERT_EQ(playbacks().size(), 1u) << c.outputVolume;
        EXPECT_NEAR(playbacks()[0].volume, c.expected, 1e-6) << c.outputVolume;
    }
}

TEST_F(SoundsTest, ContextsNarrowTheCandidates) {
    auto sounds = cachedSounds();
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    // Every player is loaded with the empty context.
    sounds->play(sounds->numberEditGroup, std::string());
    loop().runDue();
    EXPECT_EQ(playbacks().size(), 1u);
    EXPECT_TRUE(logs_.records().empty());

    // No player carries this context, so the pick fails with the same error as an empty group, and
    // the playback count stays at the 1 from before.
    sounds->play(sounds->numberEditGroup, std::string("other"));
    loop().runDue();
    EXPECT_EQ(playbacks().size(), 1u);
    EXPECT_EQ(logs_.messages("sound", LogLevel::error),
              std::vector<std::string>{"Failed to find free player for: numberEdit"});
}

TEST_F(SoundsTest, PicksAreUniformAndRepeatableFromASeed) {
    // Builds a new Sounds for each run, so the random picks start again from the seed. numberUp
    // has one copy of each variant, so a player's index is also its variant.
    auto sequence = [&](std::uint64_t seed, int plays) {
        auto sounds = cachedSounds(seed);
        sounds->attachAudioNode(scene::Node::make("audioNode"));
        device_->clearPlaybacks();
        for (int i = 0; i < plays; ++i)
            sounds->play(sounds->numberUpGroup);
        loop().runDue();
        return playedIndexes(*sounds->numberUpGroup, playbacks());
    };
    // 18000 plays over 18 variants make the expected count a round 1000 each. All are queued first
    // and then run in one runDue().
    const auto a = sequence(7, 18000);
    ASSERT_EQ(a.size(), 18000u);
    EXPECT_EQ(sequence(7, 18000), a);
    EXPECT_NE(sequence(8, 18000), a);

    std::map<std::size_t, int> counts;
    for (auto i : a)
        ++counts[i];
    ASSERT_EQ(counts.size(), 18u);  // every variant comes up
    for (const auto& [index, count] : counts) {
        // 1000 expected; a fair pick stays well within 15 % (about five standard deviations).
        EXPECT_GT(count, 850) << index;
        EXPECT_LT(count, 1150) << index;
    }
    // Ten quick presses: random variants, and a variant may come twice in a row.
    bool repeated = false;
    // With 18 variants a pick equals the one before it about once in 18 times, so a run this long
    // without a repeat would mean that repeats are being prevented.
    for (std::size_t i = 1; i < a.size(); ++i)
        repeated = repeated || a[i] == a[i - 1];
    EXPECT_TRUE(repeated);
}

// Compares audio by content: the 13 players of the other four down groups must equal the first
// equalsDown player.
TEST_F(SoundsTest, AllDownGroupsPlayTheOneKeyDownFile) {
    auto sounds = cachedSounds();
    const auto& reference = sounds->equalsDownGroup->players[0].player->audio();
    for (const auto& g : {sounds->opDownGroup, sounds->numberDownGroup, sounds->clearDownGroup,
                          sounds->deleteDownGroup}) {
        for (const auto& p : g->players)
            EXPECT_EQ(p.player->audio(), reference) << g->name;
    }
}

// The mixing option is set during the call, while activation is left to a later turn so that the
// caller is not held up.
TEST_F(SoundsTest, ConfigureAudioSessionMixesAndActivatesWithoutWaiting) {
    auto sounds = Sounds::make(1);
    sounds->configureAudioSession();
    EXPECT_TRUE(session_->categoryOptions().mixWithOthers);
    EXPECT_FALSE(session_->isActive());
    loop().runDue();
    EXPECT_TRUE(session_->isActive());
    EXPECT_TRUE(logs_.records().empty());
}

// The null device replaces the fixture's recording one for this test. Loading still builds
// players, such as the 8 copies in deleteUp, and plays end without a sound or an error, leaving
// the completion notice as the one log record.
TEST_F(SoundsTest, WithoutAnOutputEverythingSilentlyDoesNothing) {
    audio::ScopedAudioDevice none(nullptr);
    auto sounds = Sounds::make(1);
    sounds->configureAudioSession();
    bool completed = false;
    sounds->cacheSounds([&] { completed = true; });
    loop().runDue();
    EXPECT_TRUE(completed);
    EXPECT_EQ(sounds->deleteUpGroup->players.size(), 8u);
    sounds->attachAudioNode(scene::Node::make("audioNode"));
    for (const auto& g : sounds->groups())
        sounds->play(g);
    loop().runDue();
    EXPECT_TRUE(playbacks().empty());
    EXPECT_EQ(logs_.messages("sound", LogLevel::notice),
              std::vector<std::string>{"Cache sounds completed"});
    EXPECT_EQ(logs_.records().size(), 1u);
}

}  // namespace
}  // namespace calc
