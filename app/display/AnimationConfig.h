#pragma once

// A theme's animation file (<id>-animation.json): what the stage does on each of six events.
// Every action key is optional, so an action that names nothing does nothing when played.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace calc {

struct AnimationAction {
    std::optional<std::string> animationNode;
    std::optional<std::string> clonableNode;
    std::optional<std::string> animation;
    std::optional<std::string> targetNode;
    std::optional<std::string> nativeAnimation;
    std::optional<double> startDelay;
    std::optional<bool> removedOnCompletion;
    std::optional<double> speed;
    std::optional<double> blendFactor;
    std::optional<double> blendInDuration;
    std::optional<bool> fillsForward;
    std::optional<bool> fillsBackward;
    std::optional<double> duration;
    std::optional<std::string> targetColor;
    std::optional<double> targetOpacity;
    std::optional<double> repeatCount;
    std::optional<double> timeOffset;
    std::optional<std::string> statusBarStyle;

    friend bool operator==(const AnimationAction&, const AnimationAction&) = default;
};

struct AnimationEvent {
    std::vector<AnimationAction> actions;

    friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

struct AnimationEvents {
    std::optional<AnimationEvent> intro;
    std::optional<AnimationEvent> firstRunSpinInfinite;
    std::optional<AnimationEvent> firstRunComplete;
    std::optional<AnimationEvent> copy;
    std::optional<AnimationEvent> equals;
    std::optional<AnimationEvent> idle;

    // The event of a name ("intro", "equals", ...); null for an unknown name.
    std::optional<AnimationEvent>* find(std::string_view name);
    const std::optional<AnimationEvent>* find(std::string_view name) const;

    friend bool operator==(const AnimationEvents&, const AnimationEvents&) = default;
};

// The six event names, in the order the file lists them.
inline constexpr std::string_view kAnimationEventNames[] = {
    "intro", "firstRunSpinInfinite", "firstRunComplete", "copy", "equals", "idle"};

struct AnimationConfig {
    AnimationEvents animations;

    friend bool operator==(const AnimationConfig&, const AnimationConfig&) = default;
};

// A missing "animations" or "actions", or a value of the wrong type, fails the whole file,
// answering why for the log.
core::Result<AnimationConfig> decodeAnimationConfig(std::string_view json);

}  // namespace calc
