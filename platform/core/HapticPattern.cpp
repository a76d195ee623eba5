/*
 * Turns a parsed JSON dictionary into a checked haptic pattern. The readers report problems into
 * one error string owned by fromDictionary, and the helpers carry on with fallback values after a
 * failure, so their results count only once that string is found empty. Events are kept in full,
 * while dynamic parameters and curves are checked, counted and used for the total duration, but
 * their values are not stored.
 */
#include "platform/core/HapticPattern.h"

#include <algorithm>
#include <cmath>

#include "platform/core/JsonReader.h"

namespace core {
namespace {

using Json = nlohmann::json;
using Reader = JsonReader<Json>;

// A time or duration: a finite number, 0 or more.
double seconds(Reader& r, const char* key, bool required = true) {
    // A negative value is reported but still returned; the recorded error is what rejects the
    // pattern.
    double value = r.real(key, 0, required);
    if (value < 0) r.fail(key, "cannot be negative");
    return value;
}

// Names must match exactly, including case; anything else gives nullopt, which readEvent reports.
std::optional<HapticEvent::Type> eventType(const std::string& name) {
    if (name == "HapticTransient") return HapticEvent::Type::hapticTransient;
    if (name == "HapticContinuous") return HapticEvent::Type::hapticContinuous;
    if (name == "AudioContinuous") return HapticEvent::Type::audioContinuous;
    if (name == "AudioCustom") return HapticEvent::Type::audioCustom;
    return std::nullopt;
}

HapticEvent readEvent(Reader r) {
    HapticEvent event;
    if (auto type = eventType(r.text("EventType", "", true))) {
        event.type = *type;
    } else {
        // The type stays at its hapticTransient default here and reading goes on, though the
        // pattern will be rejected.
        r.fail("EventType", "unknown event type");
    }
    event.time = seconds(r, "Time");
    bool continuous = event.type == HapticEvent::Type::hapticContinuous ||
                      event.type == HapticEvent::Type::audioContinuous;
    // Required only for the two continuous types; an event without one adds just its start time to
    // the pattern's length.
    event.duration = seconds(r, "EventDuration", continuous);
    if (event.type == HapticEvent::Type::audioCustom) {
        event.waveformPath = r.text("EventWaveformPath", "", true);
    }
    if (const Json* list = r.find("EventParameters", false)) {
        if (!list->is_array()) r.fail("EventParameters", "expected an array");
        // The array test is repeated because fail does not leave the function, and indexing a JSON
        // object by number would throw.
        for (std::size_t i = 0; list->is_array() && i < list->size(); ++i) {
            Reader parameter = r.nested((*list)[i], "EventParameters[" + std::to_string(i) + "]");
            event.parameters.push_back({parameter.text("ParameterID", "", true),
                                        parameter.real("ParameterValue", 0, true)});
        }
    }
    return event;
}

// The end time of a curve: its start plus its last control point.
double readCurve(Reader r) {
    // Read only to check that the curve names its parameter; the text is dropped.
    r.text("ParameterID", "", true);
    double start = seconds(r, "Time");
    const Json* points = r.find("ParameterCurveControlPoints", true);
    if (points && (!points->is_array() || points->empty())) {
        r.fail("ParameterCurveControlPoints", "expected a list of points");
        return start;
    }
    double end = start;
    for (std::size_t i = 0; points && i < points->size(); ++i) {
        Reader point =
            r.nested((*points)[i], "ParameterCurveControlPoints[" + std::to_string(i) + "]");
        // Point times count from the curve's start: a start of 0.5 with points at 0 and 1 ends at
        // 1.5. Taking the maximum means the points need not be in time order.
        end = std::max(end, start + seconds(point, "Time"));
        point.real("ParameterValue", 0, true);
    }
    return end;
}

}  // namespace

Result<HapticPattern> HapticPattern::fromDictionary(const nlohmann::json& dictionary) {
    std::string error;
    Reader root(dictionary, "", error);
    const Json* list = root.find("Pattern", true);
    if (list && !list->is_array()) root.fail("Pattern", "expected an array");
    // Must come before the loop, which dereferences list: a missing or non-array "Pattern" ends
    // here.
    if (!error.empty()) return failure(error);
    HapticPattern pattern;
    // Stops at the first element that reports an error.
    for (std::size_t i = 0; error.empty() && i < list->size(); ++i) {
        const Json& element = (*list)[i];
        std::string where = "Pattern[" + std::to_string(i) + "]";
        // With exactly one entry per element, the order of the key tests below cannot matter.
        if (!element.is_object() || element.size() != 1) {
            root.fail(where, "expected an object with exactly one entry");
            break;
        }
        Reader entry = root.nested(element, where);
        if (element.contains("Event")) {
            HapticEvent event = readEvent(entry.child("Event"));
            // The pattern lasts until its latest end, not the last element's: an event at 0.1
            // lasting 0.5 gives 0.6, and a later one ending at 0.3 leaves that unchanged.
            pattern.duration_ = std::max(pattern.duration_, event.time + event.duration);
            pattern.events_.push_back(std::move(event));
        } else if (element.contains("Parameter")) {
            Reader parameter = entry.child("Parameter");
            parameter.text("ParameterID", "", true);
            parameter.real("ParameterValue", 0, true);
            pattern.duration_ = std::max(pattern.duration_, seconds(parameter, "Time"));
            ++pattern.parameterCount_;
        } else if (element.contains("ParameterCurve")) {
            pattern.duration_ =
                std::max(pattern.duration_, readCurve(entry.child("ParameterCurve")));
            ++pattern.curveCount_;
        } else {
            entry.fail(element.begin().key(), "unknown pattern element");
        }
    }
    // Catches errors from within the loop, so a partly filled pattern is never returned.
    if (!error.empty()) return failure(error);
    return pattern;
}

}  // namespace core
