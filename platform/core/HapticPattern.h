#pragma once

// A haptic pattern in the published AHAP form, built from its parsed JSON dictionary:
//
//   {"Version": 1.0, "Pattern": [
//     {"Event": {"Time": 0, "EventType": "HapticTransient",
//                "EventParameters": [{"ParameterID": "HapticIntensity", "ParameterValue": 1}]}},
//     {"Event": {"Time": 0.1, "EventType": "HapticContinuous", "EventDuration": 0.5}},
//     {"Parameter": {"ParameterID": "HapticIntensityControl", "Time": 0.2, "ParameterValue": 0.5}},
//     {"ParameterCurve": {"ParameterID": "HapticSharpnessControl", "Time": 0,
//                         "ParameterCurveControlPoints": [{"Time": 0, "ParameterValue": 0}]}}]}
//
// Building checks the shape a haptic engine needs (known event types, times and values that are
// finite numbers, durations for continuous events); unknown extra keys are ignored. Reading a
// file and deciding what to do with a rejected one is left to the caller.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace core {

struct HapticParameter {
    std::string id;
    double value = 0;
};

struct HapticEvent {
    enum class Type { hapticTransient, hapticContinuous, audioContinuous, audioCustom };
    Type type = Type::hapticTransient;
    double time = 0;
    // 0 for transient events.
    double duration = 0;
    std::vector<HapticParameter> parameters;
    // The sound file of an audioCustom event.
    std::string waveformPath;
};

class HapticPattern {
public:
    // Fails, with the path of the first problem, when the dictionary is not a pattern an engine
    // can play.
    static Result<HapticPattern> fromDictionary(const nlohmann::json& dictionary);

    const std::vector<HapticEvent>& events() const { return events_; }
    // Dynamic parameters and parameter curves, counted.
    std::size_t parameterCount() const { return parameterCount_; }
    std::size_t curveCount() const { return curveCount_; }
    // Seconds from the start to the end of the last event, parameter or curve point.
    double duration() const { return duration_; }

private:
    std::vector<HapticEvent> events_;
    std::size_t parameterCount_ = 0;
    std::size_t curveCount_ = 0;
    double duration_ = 0;
};

}  // namespace core
