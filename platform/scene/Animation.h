#pragma once

// The timing every animation shares: duration, repeats, auto-reverse, start delay, time offset,
// fills, blending in and out, easing and removal on completion. Subclasses say what the
// animation changes (PropertyAnimation and its kinds) or what it contains (AnimationGroup).
// Animations are plain descriptions: a player (AnimationPlayer) owns the clock, and the objects
// they are attached to (Animatable) apply them when their presentation values are read.

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/scene/TimingFunction.h"

namespace scene {

class PresentationState;
class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

constexpr float kRepeatForever = std::numeric_limits<float>::infinity();

class Animation {
public:
    virtual ~Animation() = default;

    // A deep copy (groups copy their children), callback included.
    virtual AnimationPtr copy() const = 0;

    // Seconds of one pass, before auto-reverse and repeats.
    double duration = 0.25;
    // Passes to play; 0 and 1 both mean once, fractions play part of the last pass,
    // kRepeatForever never ends.
    float repeatCount = 0;
    // Each pass plays forward, then backward (a pass then takes twice the duration).
    bool autoreverses = false;
    // The contribution ramps from 0 to full over the first `blendInDuration` seconds of the
    // active time, and back to 0 over its last `blendOutDuration` seconds. The phone platform
    // also calls these fade-in and fade-out durations.
    double blendInDuration = 0;
    double blendOutDuration = 0;
    TimingFunction timingFunction;
    // When set (the default), the animation stops contributing and is detached from its objects
    // when it ends.
    bool isRemovedOnCompletion = true;
    // Hold the last value after the end (when not removed) / the first value during the start
    // delay.
    bool fillsForward = false;
    bool fillsBackward = false;
    // Seconds between the player's start and the animation's start.
    double startDelay = 0;
    // Shifts the animation's own time: it starts that far in and wraps around its active
    // duration, so it still plays for the same length.
    double timeOffset = 0;
    // Told on the run loop when the animation's player ends it: true when it ran to its end,
    // false when it was stopped or removed first. It gets no reference to the animated object,
    // which may be gone by then.
    std::function<void(bool finished)> onCompletion;

    // Seconds from the start (after the delay) to the end of the last pass; infinite for ever.
    double activeDuration() const;
    // Start delay plus active duration: when the animation ends in its player's time.
    double totalDuration() const { return startDelay + activeDuration(); }

    // Blends the animation's value at `localTime` (seconds of its player's time) into `state`
    // with the given weight. Does nothing outside the active time unless it fills.
    void apply(double localTime, PresentationState& state, float weight) const;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // `progress` is the eased position in one pass (0...1); `time` the same in seconds.
    virtual void applyProgress(float progress, double time, PresentationState& state,
                               float weight) const = 0;

private:
    struct Phase {
        float progress;
        float weight;
    };
    std::optional<Phase> phaseAt(double localTime) const;
    float progressAt(double activeTime, bool atEnd) const;
};

}  // namespace scene
