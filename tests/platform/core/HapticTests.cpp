/*
 * Checks that JSON patterns become HapticPattern objects or are turned down with a reason, and
 * that simulated haptics can take the place of hardware. The simulated system makes devices, a
 * device makes players from a pattern, and a player starts only while its device runs. Tests steer
 * them by setting a failure text before a call, then read the error, the counters and the
 * callbacks that fired.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/HapticDevice.h"
#include "platform/core/SimulatedHaptics.h"

namespace core {
namespace {

nlohmann::json parse(const char* text) {
    // Malformed JSON throws here, so a typo in a test's text shows up as an exception and cannot
    // pass for a pattern that fromDictionary rejected.
    return nlohmann::json::parse(text);
}

TEST(HapticPattern, BuildsEventsParametersAndCurves) {
    auto pattern = HapticPattern::fromDictionary(parse(R"({
        "Version": 1.0,
        "Metadata": {"Project": "Tap"},
        "Pattern": [
            {"Event": {"Time": 0.0, "EventType": "HapticTransient",
                       "EventParameters": [{"ParameterID": "HapticIntensity", "ParameterValue": 0.8},
                                           {"ParameterID": "HapticSharpness", "ParameterValue": 0.4}]}},
            {"Event": {"Time": 0.1, "EventType": "HapticContinuous", "EventDuration": 0.5}},
            {"Event": {"Time": 0.2, "EventType": "AudioCustom", "EventWaveformPath": "tap.caf"}},
            {"Parameter": {"ParameterID": "HapticIntensityControl", "Time": 0.3, "ParameterValue": 0.5}},
            {"ParameterCurve": {"ParameterID": "HapticSharpnessControl", "Time": 0.4,
                                "ParameterCurveControlPoints": [{"Time": 0, "ParameterValue": 0},
                                                                {"Time": 0.6, "ParameterValue": 1}]}}
        ]})"));
    ASSERT_TRUE(pattern);
    // The five entries are sorted by kind: three are events, while the Parameter and the
    // ParameterCurve are counted apart from them below.
    ASSERT_EQ(pattern->events().size(), 3u);
    const HapticEvent& tap = pattern->events()[0];
    EXPECT_EQ(tap.type, HapticEvent::Type::hapticTransient);
    ASSERT_EQ(tap.parameters.size(), 2u);
    EXPECT_EQ(tap.parameters[0].id, "HapticIntensity");
    EXPECT_DOUBLE_EQ(tap.parameters[0].value, 0.8);
    // This event ends at 0.1 + 0.5 = 0.6, before the curve does, so it does not set the pattern's
    // duration.
    EXPECT_DOUBLE_EQ(pattern->events()[1].duration, 0.5);
    EXPECT_EQ(pattern->events()[2].waveformPath, "tap.caf");
    EXPECT_EQ(pattern->parameterCount(), 1u);
    EXPECT_EQ(pattern->curveCount(), 1u);
    EXPECT_DOUBLE_EQ(pattern->duration(), 1.0);  // the curve ends last, at 0.4 + 0.6
}

TEST(HapticPattern, RejectsWhatAnEngineCouldNotPlay) {
    // Every text is well-formed JSON, so the refusal has to come from fromDictionary. The rows go
    // from the outside in: wrong top level, missing or mistyped Pattern, entries with no known
    // kind or with two, then events lacking what their type needs, such as a duration for
    // HapticContinuous or a waveform path for AudioCustom.
    const char* rejected[] = {
        R"([{"Event": {"Time": 0, "EventType": "HapticTransient"}}])",  // an array at the top
        R"("Pattern")",
        R"({})",
        R"({"Pattern": {}})",
        R"({"Pattern": [1]})",
        R"({"Pattern": [{}]})",
        R"({"Pattern": [{"Sound": {}}]})",
        R"({"Pattern": [{"Event": {"Time": 0, "EventType": "HapticTransient"}, "Parameter": {}}]})",
        R"({"Pattern": [{"Event": {"Time": 0, "EventType": "Rumble"}}]})",
        R"({"Pattern": [{"Event": {"EventType": "HapticTransient"}}]})",
        R"({"Pattern": [{"Event": {"Time": -1, "EventType": "HapticTransient"}}]})",
        R"({"Pattern": [{"Event": {"Time": "0", "EventType": "HapticTransient"}}]})",
        R"({"Pattern": [{"Event": {"Time": 0, "EventType": "HapticContinuous"}}]})",
        R"({"Pattern": [{"Event": {"Time": 0, "EventType": "AudioCustom"}}]})",
        R"({"Pattern": [{"Event": {"Time": 0, "EventType": "HapticTransient",
                                   "EventParameters": [{"ParameterID": "HapticIntensity"}]}}]})",
        R"({"Pattern": [{"Parameter": {"ParameterID": "X", "Time": 0}}]})",
        R"({"Pattern": [{"ParameterCurve": {"ParameterID": "X", "Time": 0,
                                            "ParameterCurveControlPoints": []}}]})",
    };
    for (const char* text : rejected) {
        auto pattern = HapticPattern::fromDictionary(parse(text));
        // Stops at the first accepted text, since error() below is meant for a failed result.
        ASSERT_FALSE(pattern) << text;
        EXPECT_FALSE(pattern.error().empty()) << text;
    }
    // An empty list is a valid pattern; only a missing Pattern or one that is not a list is
    // refused.
    EXPECT_TRUE(HapticPattern::fromDictionary(parse(R"({"Pattern": []})")));
}

TEST(HapticSystem, NativeHardwareHasNoHaptics) {
    // No ScopedHapticSystem is in place here, so shared() answers with the platform's own system.
    auto system = HapticSystem::shared();
    EXPECT_FALSE(system->supportsHaptics());
    std::string error;
    EXPECT_FALSE(system->createDevice(&error));
    EXPECT_FALSE(error.empty());
}

TEST(SimulatedHaptics, TestsDecideCapabilitiesAndFailures) {
    // The test keeps its own pointer to the system it installs, so it can change the settings
    // while shared() is serving it.
    auto system = std::make_shared<SimulatedHapticSystem>();
    ScopedHapticSystem scope(system);
    EXPECT_TRUE(HapticSystem::shared()->supportsHaptics());
    system->supports = false;
    EXPECT_FALSE(HapticSystem::shared()->supportsHaptics());
    // Both questions went through shared(), so a count of 2 shows that they reached the installed
    // system.
    EXPECT_EQ(system->capabilityQueries, 2);

    system->createFailure = "no engine today";
    std::string error;
    EXPECT_FALSE(system->createDevice(&error));
    EXPECT_EQ(error, "no engine today");
    system->createFailure.reset();
    auto device = system->createDevice();
    ASSERT_TRUE(device);
    // The failed attempt counts too, but only the successful one adds to the device list.
    EXPECT_EQ(system->createAttempts, 2);
    ASSERT_EQ(system->devices.size(), 1u);

    // The same device as the one just returned, seen through its simulated type to reach the
    // failure settings.
    auto& simulated = *system->devices[0];
    simulated.startFailure = "busy";
    EXPECT_FALSE(device->start(&error));
    EXPECT_EQ(error, "busy");
    EXPECT_FALSE(simulated.isRunning());
    simulated.startFailure.reset();
    EXPECT_TRUE(device->start());
    EXPECT_TRUE(simulated.isRunning());
    EXPECT_EQ(simulated.startAttempts, 2);
}

TEST(SimulatedHaptics, PlayersPlayOnlyOnARunningDevice) {
    SimulatedHapticSystem system;
    // The cast is unchecked; it holds because a simulated system hands out simulated devices.
    auto device = std::static_pointer_cast<SimulatedHapticDevice>(system.createDevice());
    auto pattern = HapticPattern::fromDictionary(
        parse(R"({"Pattern": [{"Event": {"Time": 0, "EventType": "HapticTransient"}}]})"));
    ASSERT_TRUE(pattern);

    // A player can be made before its device runs; only starting it needs a running device.
    auto player = device->makePlayer(*pattern);
    ASSERT_TRUE(player);
    std::string error;
    EXPECT_FALSE(player->start(0, &error));  // not started yet
    EXPECT_FALSE(error.empty());
    device->start();
    EXPECT_TRUE(player->start(0));
    EXPECT_EQ(device->played.size(), 1u);

    device->playerStartFailure = "player broke";
    EXPECT_FALSE(player->start(0, &error));
    EXPECT_EQ(error, "player broke");
    device->playerFailure = "pattern rejected";
    EXPECT_FALSE(device->makePlayer(*pattern, &error));
    EXPECT_EQ(error, "pattern rejected");
    // The rejected pattern is not counted as a player made.
    EXPECT_EQ(device->playersMade, 1);
    // Refused starts count as well: one before the device ran, one that played, and one that ended
    // in "player broke".
    EXPECT_EQ(device->playerStartAttempts, 3);
}

TEST(SimulatedHaptics, ReportsStopsResetsAndFinishedPlayers) {
    SimulatedHapticSystem system;
    auto device = std::static_pointer_cast<SimulatedHapticDevice>(system.createDevice());
    std::vector<int> stops;
    int resets = 0;
    // Reasons are kept as plain numbers so that one without an enumerator, like 42 below, can be
    // compared too.
    device->onStopped = [&](HapticStopReason reason) { stops.push_back(static_cast<int>(reason)); };
    device->onReset = [&] { ++resets; };

    device->start();
    device->simulateFinishPlayers();  // no finished handler: keeps running
    EXPECT_TRUE(device->isRunning());

    // The handler's answer decides what happens to the device: with stopEngine it stops, and that
    // stop is reported through onStopped.
    device->onPlayersFinished = [](const std::optional<std::string>&) {
        return HapticFinishedAction::stopEngine;
    };
    device->simulateFinishPlayers();
    EXPECT_FALSE(device->isRunning());

    device->start();
    device->simulateStop(HapticStopReason::idleTimeout);
    device->simulateStop(static_cast<HapticStopReason>(42));  // a value the list does not name
    device->simulateReset();
    // In order: 4 from the stop the finished handler asked for, 3 for idleTimeout, and 42 passed
    // through unchanged. The first simulateFinishPlayers, which left the device running, added
    // nothing.
    EXPECT_EQ(stops, (std::vector<int>{4, 3, 42}));
    EXPECT_EQ(resets, 1);

    // Asked to stop, a device does not report it as a stop of its own.
    device->start();
    device->stop();
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(stops.size(), 3u);
    // Counts just this direct call, not the stop the handler asked for nor the simulated ones.
    EXPECT_EQ(device->stopCalls, 1);
}

}  // namespace
}  // namespace core
