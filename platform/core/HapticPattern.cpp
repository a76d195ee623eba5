/*
 * Turns a parsed JSON dictionary into a HapticPattern, checking it on the way. Small helpers fetch
 * one typed field each and throw a Problem when it is absent or unsuitable; fromDictionary walks
 * the elements, lets the helpers check them, and turns a Problem into an empty result with a
 * message. Events are stored in full, while dynamic parameters and curves are checked, counted and
 * used for the duration only.
 */
#include "platform/core/HapticPattern.h"

#include <algorithm>
#include <cmath>

namespace core {
namespace {

// Thrown by the helpers and caught in fromDictionary, so it does not leave this code.
struct Problem {
    std::string message;
};

// A finite number under key (>= 0 when it is a time or duration), or the problem.
double number(const nlohmann::json& object, const char* key, bool nonNegative) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        throw Problem{std::string("\"") + key + "\" must be a number"};
    }
    double value = it->get<double>();
    if (!std::isfinite(value) || (nonNegative && value < 0)) {
        throw Problem{std::string("\"") + key + "\" is out of range"};
    }
    return value;
}

std::string text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw Problem{std::string("\"") + key + "\" must be text"};
    }
    return it->get<std::string>();
}

// The reference points into the caller's JSON, so it is valid only as long as that document is.
const nlohmann::json& objectAt(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) {
        throw Problem{std::string("\"") + key + "\" must be an object"};
    }
    return *it;
}

HapticEvent::Type eventType(const std::string& name) {
    if (name == "HapticTransient") return HapticEvent::Type::hapticTransient;
    if (name == "HapticContinuous") return HapticEvent::Type::hapticContinuous;
    if (name == "AudioContinuous") return HapticEvent::Type::audioContinuous;
    if (name == "AudioCustom") return HapticEvent::Type::audioCustom;
    throw Problem{"unknown event type " + name};
}

HapticEvent parseEvent(const nlohmann::json& object) {
    HapticEvent event;
    event.type = eventType(text(object, "EventType"));
    event.time = number(object, "Time", true);
    bool continuous = event.type == HapticEvent::Type::hapticContinuous ||
                      event.type == HapticEvent::Type::audioContinuous;
    // Continuous events must state a duration. For the other types it is optional and stays 0 when
    // absent, but a value that is present must still be valid.
    if (continuous) {
        event.duration = number(object, "EventDuration", true);
    } else if (object.contains("EventDuration")) {
        event.duration = number(object, "EventDuration", true);
    }
    if (event.type == HapticEvent::Type::audioCustom) {
        event.waveformPath = text(object, "EventWaveformPath");
    }
    // A missing list is fine and leaves the event without parameters.
    if (auto it = object.find("EventParameters"); it != object.end()) {
        if (!it->is_array()) throw Problem{"\"EventParameters\" must be an array"};
        for (const auto& parameter : *it) {
            if (!parameter.is_object()) throw Problem{"an event parameter must be an object"};
            event.parameters.push_back(
                {text(parameter, "ParameterID"), number(parameter, "ParameterValue", false)});
        }
    }
    return event;
}

// The end time of a curve: its start plus its last control point.
double parseCurve(const nlohmann::json& object) {
    // Called only for its check; the returned text is dropped, as are the parameter values checked
    // below.
    text(object, "ParameterID");
    double start = number(object, "Time", true);
    auto it = object.find("ParameterCurveControlPoints");
    if (it == object.end() || !it->is_array() || it->empty()) {
        throw Problem{"\"ParameterCurveControlPoints\" must be a non-empty array"};
    }
    double end = start;
    for (const auto& point : *it) {
        if (!point.is_object()) throw Problem{"a control point must be an object"};
        // Point times count from the curve's start: with a start of 1 and points at 0.5 and 2, the
        // end is 3. Taking the maximum means the points need not be sorted.
        end = std::max(end, start + number(point, "Time", true));
        number(point, "ParameterValue", false);
    }
    return end;
}

}  // namespace

std::optional<HapticPattern> HapticPattern::fromDictionary(const nlohmann::json& dictionary,
                                                           std::string* error) {
    try {
        if (!dictionary.is_object()) throw Problem{"a pattern must be a dictionary"};
        auto list = dictionary.find("Pattern");
        if (list == dictionary.end() || !list->is_array()) {
            throw Problem{"\"Pattern\" must be an array"};
        }
        HapticPattern pattern;
        for (const auto& element : *list) {
            // With exactly one entry, at most one of the branches below can match, and the last
            // one can name the unknown key through begin().
            if (!element.is_object() || element.size() != 1) {
                throw Problem{"each pattern element must hold exactly one entry"};
            }
            if (element.contains("Event")) {
                HapticEvent event = parseEvent(objectAt(element, "Event"));
                // The pattern lasts until its latest end, whatever the order of elements: an event
                // at 0.1 lasting 0.5 raises a duration of 0.2 to 0.6.
                pattern.duration_ = std::max(pattern.duration_, event.time + event.duration);
                pattern.events_.push_back(std::move(event));
            } else if (element.contains("Parameter")) {
                const auto& parameter = objectAt(element, "Parameter");
                text(parameter, "ParameterID");
                number(parameter, "ParameterValue", false);
                // A dynamic parameter has no length, so its own time is its end.
                pattern.duration_ = std::max(pattern.duration_, number(parameter, "Time", true));
                ++pattern.parameterCount_;
            } else if (element.contains("ParameterCurve")) {
                pattern.duration_ =
                    std::max(pattern.duration_, parseCurve(objectAt(element, "ParameterCurve")));
                ++pattern.curveCount_;
            } else {
                throw Problem{"unknown pattern element " + element.begin().key()};
            }
        }
        return pattern;
    } catch (const Problem& problem) {
        // One bad element rejects the whole pattern; what was collected so far is discarded. The
        // error text is written only on failure, so a successful call leaves it unchanged.
        if (error) *error = problem.message;
        return std::nullopt;
    }
}

}  // namespace core
