/*
 * Decodes a theme's animation JSON into an AnimationConfig, checking types on the way.
 * decodeAnimationConfig opens the document, walks the known event names and hands each one present
 * to decodeEvent, which builds its actions through decodeAction and readOptional. The first error
 * ends the decoding and its text becomes the failure, so a caller gets a complete config or none.
 */
#include "app/display/AnimationConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonDocument.h"

namespace calc {
namespace {

using Json = nlohmann::json;

// Reads one key, with the accepted JSON type chosen from T. An absent key or a null leaves `out`
// unset and counts as success; only a present value of another type fails, with the key named in
// `error`.
template <typename T>
bool readOptional(const Json& object, const char* key, std::optional<T>& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    bool typeOk = false;
    if constexpr (std::is_same_v<T, std::string>) {
        typeOk = it->is_string();
    } else if constexpr (std::is_same_v<T, bool>) {
        typeOk = it->is_boolean();
    } else {
        // Whole numbers pass as well as fractions: 2 is read as 2.0, while a quoted "2" fails.
        typeOk = it->is_number();
    }
    if (!typeOk) {
        error = std::string("\"") + key + "\" has the wrong type";
        return false;
    }
    out = it->get<T>();
    return true;
}

bool decodeAction(const Json& object, AnimationAction& a, std::string& error) {
    if (!object.is_object()) {
        error = "an action is not an object";
        return false;
    }
    // The chain stops at the first bad value, so `error` names that key. Keys not listed here are
    // ignored, so a new field of AnimationAction stays unset until it gets a line here.
    return readOptional(object, "animationNode", a.animationNode, error) &&
           readOptional(object, "clonableNode", a.clonableNode, error) &&
           readOptional(object, "animation", a.animation, error) &&
           readOptional(object, "targetNode", a.targetNode, error) &&
           readOptional(object, "nativeAnimation", a.nativeAnimation, error) &&
           readOptional(object, "startDelay", a.startDelay, error) &&
           readOptional(object, "removedOnCompletion", a.removedOnCompletion, error) &&
           readOptional(object, "speed", a.speed, error) &&
           readOptional(object, "blendFactor", a.blendFactor, error) &&
           readOptional(object, "blendInDuration", a.blendInDuration, error) &&
           readOptional(object, "fillsForward", a.fillsForward, error) &&
           readOptional(object, "fillsBackward", a.fillsBackward, error) &&
           readOptional(object, "duration", a.duration, error) &&
           readOptional(object, "targetColor", a.targetColor, error) &&
           readOptional(object, "targetOpacity", a.targetOpacity, error) &&
           readOptional(object, "repeatCount", a.repeatCount, error) &&
           readOptional(object, "timeOffset", a.timeOffset, error) &&
           readOptional(object, "statusBarStyle", a.statusBarStyle, error);
}

bool decodeEvent(const Json& object, std::string_view name, AnimationEvent& event,
                 std::string& error) {
    if (!object.is_object()) {
        error = "event \"" + std::string(name) + "\" is not an object";
        return false;
    }
    auto actions = object.find("actions");
    if (actions == object.end() || !actions->is_array()) {
        error = "event \"" + std::string(name) + "\" has no \"actions\" array";
        return false;
    }
    // File order is kept because the player runs actions in order and builds their keys from the
    // index.
    for (const Json& entry : *actions) {
        AnimationAction action;
        if (!decodeAction(entry, action, error)) return false;
        event.actions.push_back(std::move(action));
    }
    return true;
}

}  // namespace

std::optional<AnimationEvent>* AnimationEvents::find(std::string_view name) {
    if (name == "intro") return &intro;
    if (name == "firstRunSpinInfinite") return &firstRunSpinInfinite;
    if (name == "firstRunComplete") return &firstRunComplete;
    if (name == "copy") return &copy;
    if (name == "equals") return &equals;
    if (name == "idle") return &idle;
    return nullptr;
}

// The cast is sound because the other overload only takes a member's address, and the result
// becomes const again here.
const std::optional<AnimationEvent>* AnimationEvents::find(std::string_view name) const {
    return const_cast<AnimationEvents*>(this)->find(name);
}

core::Result<AnimationConfig> decodeAnimationConfig(std::string_view json) {
    auto opened = core::openJsonObject(json);
    if (!opened) return core::failure(opened.error());
    const Json& document = *opened;
    auto animations = document.find("animations");
    if (animations == document.end() || !animations->is_object()) {
        return core::failure("missing \"animations\" object");
    }
    AnimationConfig config;
    // Each listed name must be known to find(), whose result is dereferenced below without a
    // check.
    for (std::string_view name : kAnimationEventNames) {
        auto it = animations->find(std::string(name));
        if (it == animations->end() || it->is_null()) continue;
        AnimationEvent event;
        std::string error;
        if (!decodeEvent(*it, name, event, error)) return core::failure(error);
        *config.animations.find(name) = std::move(event);
    }
    return config;
}

}  // namespace calc
