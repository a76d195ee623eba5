/*
 * Runs the haptic engine against a simulated device and checks when it starts the hardware, what
 * it logs and what play() returns. Creating an engine is passive; setUp() then asks for support,
 * makes the device and starts it. Once a device exists, play() starts it again if it has stopped,
 * then makes a player and starts that. The tests reach into the simulated system to cause
 * failures, stops and resets, and read the outcome from its counters and the captured log. The
 * pattern tests at the end cover loading from text, files and the framework bundle.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "keystone/HapticEngine.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/SimulatedHaptics.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace keystone {
namespace {

using core::LogLevel;
using core::test::TempFolder;
using core::test::writeText;

// One transient event at time 0 with full intensity, enough for the simulated device to accept it
// as a pattern.
constexpr const char* kTap = R"({"Version": 1.0, "Pattern": [
    {"Event": {"Time": 0, "EventType": "HapticTransient",
               "EventParameters": [{"ParameterID": "HapticIntensity", "ParameterValue": 1}]}}]})";

std::optional<core::HapticPattern> tap() {
    // The explicit string_view picks the overload that parses text. The file tests below pass a
    // path to the same function name instead.
    return HapticEngine::loadPattern(std::string_view(kTap));
}

// Devices from this system cannot start until the test says so.
class StubbornHapticSystem : public core::SimulatedHapticSystem {
public:
    std::shared_ptr<core::HapticDevice> createDevice(std::string* error) override {
        auto device = core::SimulatedHapticSystem::createDevice(error);
        // back() is the device that was just made. The failure is set before the engine receives
        // the device, so even the first start in setUp() fails.
        if (device) devices.back()->startFailure = "The server is busy.";
        return device;
    }
};

class HapticEngineTest : public testing::Test {
protected:
    // Keeps the engine's default channel and one level, in the order logged, so messages from
    // other parts can't upset the comparisons.
    std::vector<std::string> messages(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& record : logs_.records()) {
            if (record.subsystem == "com.fernwick.keystonehaptics" &&
                record.category == "haptics" && record.level == level) {
                out.push_back(record.message);
            }
        }
        return out;
    }
    // at(0) throws if no device was made, so call this only after a successful setUp().
    core::SimulatedHapticDevice& device() { return *system_->devices.at(0); }
    std::shared_ptr<HapticEngine> setUpEngine() {
        // The test and the engine share system_, which is how the test can inspect and disturb the
        // device afterwards.
        auto engine = HapticEngine::create(std::nullopt, system_);
        engine->setUp();
        return engine;
    }

    std::shared_ptr<core::SimulatedHapticSystem> system_ =
        std::make_shared<core::SimulatedHapticSystem>();
    core::LogCapture logs_;
};

TEST_F(HapticEngineTest, CreatingTouchesNoHardware) {
    auto engine = HapticEngine::create(std::nullopt, system_);
    EXPECT_FALSE(engine->supports());
    EXPECT_FALSE(engine->engine());
    // True before there is any device, so a needed start does not imply that something exists to
    // be started.
    EXPECT_TRUE(engine->engineNeedsStart());
    EXPECT_EQ(system_->capabilityQueries, 0);
    EXPECT_EQ(system_->createAttempts, 0);
    EXPECT_EQ(engine->log().subsystem(), "com.fernwick.keystonehaptics");
    EXPECT_EQ(engine->log().category(), "haptics");
}

TEST_F(HapticEngineTest, WithoutHapticsNothingPlays) {
    system_->supports = false;
    auto engine = setUpEngine();
    EXPECT_FALSE(engine->supports());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine->play(tap()), nullptr);
    }
    // One notice in total, although setUp() was followed by three plays: the lack of support is
    // not reported again each time.
    EXPECT_EQ(messages(LogLevel::notice), std::vector<std::string>{"Haptics not supported"});
    EXPECT_EQ(system_->createAttempts, 0);
}

TEST_F(HapticEngineTest, DeviceThatCannotBeMadeLeavesASilentEngine) {
    system_->createFailure = "No haptic server.";
    auto engine = setUpEngine();
    EXPECT_TRUE(engine->supports());
    EXPECT_FALSE(engine->engine());
    EXPECT_EQ(messages(LogLevel::error),
              std::vector<std::string>{"could not create engine No haptic server."});
    EXPECT_EQ(engine->play(tap()), nullptr);
    // Still the single error from setUp(); playing without a device fails quietly and does not try
    // to make one.
    EXPECT_EQ(messages(LogLevel::error).size(), 1u);
}

TEST_F(HapticEngineTest, SetUpConfiguresAndStartsTheDevice) {
    auto engine = setUpEngine();
    EXPECT_TRUE(engine->supports());
    EXPECT_EQ(engine->engine(), system_->devices.at(0));
    EXPECT_TRUE(device().playsHapticsOnly);
    EXPECT_TRUE(device().isAutoShutdownEnabled);
    EXPECT_TRUE(device().isRunning());
    EXPECT_FALSE(engine->engineNeedsStart());
    EXPECT_TRUE(logs_.records().empty());

    auto player = engine->play(tap());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(device().played.size(), 1u);
    EXPECT_EQ(device().startAttempts, 1);
    EXPECT_EQ(engine->play(std::nullopt), nullptr);
    // Still 1 from the first play: without a pattern the engine returns before it makes a player.
    EXPECT_EQ(device().playersMade, 1);
}

TEST_F(HapticEngineTest, FinishedPlayersStopTheDeviceAndTheNextPlayRestartsIt) {
    auto engine = setUpEngine();
    engine->play(tap());
    // When its players finish, the device stops and tells the engine through the stop handler.
    // That is what marks it for a restart.
    device().simulateFinishPlayers();
    EXPECT_FALSE(device().isRunning());
    EXPECT_TRUE(engine->engineNeedsStart());
    EXPECT_EQ(messages(LogLevel::notice),
              std::vector<std::string>{
                  "Stop Handler: The engine stopped for reason: Notify when finished"});

    ASSERT_NE(engine->play(tap()), nullptr);
    // One start came from setUp() and one from this play. If the engine missed the stop, the count
    // would stay at 1 and the pattern would go unheard.
    EXPECT_EQ(device().startAttempts, 2);
    EXPECT_EQ(device().played.size(), 2u);
    EXPECT_FALSE(engine->engineNeedsStart());
}

TEST_F(HapticEngineTest, FailedStartIsLoggedAndRetriedOnEveryPlay) {
    auto stubborn = std::make_shared<StubbornHapticSystem>();
    auto engine = HapticEngine::create(std::nullopt, stubborn);
    engine->setUp();
    auto& device = *stubborn->devices.at(0);
    EXPECT_TRUE(engine->engineNeedsStart());

    // Each play tries to start, logs the failure, and still makes and starts a player.
    auto player = engine->play(tap());
    EXPECT_NE(player, nullptr);
    engine->play(tap());
    EXPECT_EQ(messages(LogLevel::error),
              std::vector<std::string>(3, "Could not start engine: The server is busy."));
    // Three attempts: one in setUp() and one for each of the two plays. That matches the three
    // errors above.
    EXPECT_EQ(device.startAttempts, 3);
    EXPECT_EQ(device.playersMade, 2);
    EXPECT_EQ(device.playerStartAttempts, 2);
    // The players were made and asked to start, but nothing sounded because the device itself was
    // not running. A returned player is therefore no proof of playback.
    EXPECT_TRUE(device.played.empty());

    // Clearing the failure is enough: the next play starts the device without another setUp().
    device.startFailure.reset();
    engine->play(tap());
    EXPECT_FALSE(engine->engineNeedsStart());
    EXPECT_EQ(device.played.size(), 1u);
    EXPECT_EQ(messages(LogLevel::error).size(), 3u);
}

// Two failures with different results: a player that can't start is still returned, while one that
// can't be made gives null. Neither is logged.
TEST_F(HapticEngineTest, PlayerThatCannotStartIsReturnedQuietly) {
    auto engine = setUpEngine();
    device().playerStartFailure = "Bad pattern timing.";
    EXPECT_NE(engine->play(tap()), nullptr);
    device().playerFailure = "Pattern rejected.";
    EXPECT_EQ(engine->play(tap()), nullptr);
    EXPECT_TRUE(logs_.records().empty());
}

struct StopCase {
    int raw;
    const char* text;
};

// Builds on the engine fixture, so each stop reason gets a fresh system, device and log.
class StopReasons : public HapticEngineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopReasons, AreLoggedAndMarkTheDeviceForAStart) {
    auto engine = setUpEngine();
    // The table holds raw integers so that it can include values without a reason of their own; 0
    // and 42 both end up as "Unknown error".
    device().simulateStop(static_cast<core::HapticStopReason>(GetParam().raw));
    EXPECT_TRUE(engine->engineNeedsStart());
    EXPECT_EQ(messages(LogLevel::notice),
              std::vector<std::string>{
                  std::string("Stop Handler: The engine stopped for reason: ") + GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopReasons,
    testing::Values(StopCase{1, "Audio session interrupt"}, StopCase{2, "Application suspended"},
                    StopCase{3, "Idle timeout"}, StopCase{4, "Notify when finished"},
                    StopCase{5, "Engine destroyed"}, StopCase{6, "Controller disconnected"},
                    StopCase{-1, "System error"}, StopCase{0, "Unknown error"},
                    StopCase{42, "Unknown error"}));

TEST_F(HapticEngineTest, ResetDeviceIsStartedAgainBeforeTheNextPattern) {
    auto engine = setUpEngine();
    // A reset marks the device for a start but does not start it; that waits until the next play.
    device().simulateReset();
    EXPECT_TRUE(engine->engineNeedsStart());
    ASSERT_NE(engine->play(tap()), nullptr);
    EXPECT_TRUE(device().isRunning());
    EXPECT_EQ(device().played.size(), 1u);
}

TEST_F(HapticEngineTest, HandlersDoNothingOnceTheEngineIsGone) {
    auto engine = setUpEngine();
    // Keeps the device alive after the engine is gone, so its handlers can still be called.
    auto kept = system_->devices.at(0);
    engine.reset();
    // With a living engine this stop would log a notice. The handlers must neither keep the engine
    // alive nor touch it once it has been destroyed.
    kept->simulateStop(core::HapticStopReason::idleTimeout);
    kept->simulateReset();
    EXPECT_TRUE(logs_.records().empty());
}

TEST_F(HapticEngineTest, LogsToTheChannelItWasGiven) {
    system_->supports = false;
    auto engine = HapticEngine::create(core::Log("com.example.host", "feel"), system_);
    engine->setUp();
    EXPECT_TRUE(logs_.contains("feel", LogLevel::notice, "Haptics not supported"));
    // messages() looks at the default channel, so an empty result shows that the notice went to
    // the given channel alone.
    EXPECT_TRUE(messages(LogLevel::notice).empty());
}

struct PatternFileCase {
    const char* name;
    const char* text;
    bool loads;
};

class PatternFiles : public testing::TestWithParam<PatternFileCase> {};

TEST_P(PatternFiles, LoadOnlyAsADictionaryThePlatformAccepts) {
    TempFolder folder;
    writeText(folder / "pattern.ahap", GetParam().text);
    core::LogCapture logs;
    EXPECT_EQ(HapticEngine::loadPattern(folder / "pattern.ahap").has_value(), GetParam().loads);
    // A file that can't be used is reported through the empty result, not through the log.
    EXPECT_TRUE(logs.records().empty());
}

// The rejected files fail at different stages: some are not valid JSON, some are valid but have no
// dictionary at the top, and one is a dictionary with an unknown event type.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternFiles,
    testing::Values(PatternFileCase{"tap", kTap, true},
                    PatternFileCase{"array_at_top", "[{\"Pattern\": []}]", false},
                    PatternFileCase{"not_json", "{\"Version\": 1.0,", false},
                    PatternFileCase{"number", "1", false},
                    PatternFileCase{"rejected_event",
                                    R"({"Pattern": [{"Event": {"Time": 0, "EventType": "Boom"}}]})",
                                    false},
                    PatternFileCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatternFile, MissingFileGivesNone) {
    TempFolder folder;
    EXPECT_FALSE(HapticEngine::loadPattern(folder / "absent.ahap"));
}

TEST(FrameworkPatterns, ComeFromTheFrameworkBundle) {
    TempFolder folder;
    // Recreates the layout the loader expects: the framework's bundle folder inside the main
    // bundle, with the pattern in a subfolder.
    writeText(folder / "Keystone_Keystone.bundle" / "haptics" / "tap.ahap", kTap);
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(
        folder.path(), nlohmann::json{{"CFBundleIdentifier", "com.example.calculator"}}));
    EXPECT_TRUE(HapticEngine::loadFrameworkPattern("tap", "haptics"));
    // The subfolder has to be named; the loader does not search the bundle for the file.
    EXPECT_FALSE(HapticEngine::loadFrameworkPattern("tap"));
    EXPECT_FALSE(HapticEngine::loadFrameworkPattern("missing", "haptics"));
}

TEST(FrameworkPatternsDeathTest, MissingFrameworkBundleStopsTheProgram) {
    TempFolder folder;
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(
        folder.path(), nlohmann::json{{"CFBundleIdentifier", "com.example.calculator"}}));
    // A missing pattern gives an empty result, but a missing framework bundle ends the program,
    // even before it matters which pattern was asked for.
    EXPECT_DEATH(HapticEngine::loadFrameworkPattern("tap"),
                 "unable to find bundle named Keystone_Keystone");
}

}  // namespace
}  // namespace keystone
