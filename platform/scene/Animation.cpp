/*
 * Turns a moment on a player's clock into a weighted contribution. The moment passes through
 * phaseAt, which handles delay, fills and blending, and then progressAt, which folds repeats,
 * offset and auto-reverse into one eased position for the subclass's applyProgress.
 */
#include "platform/scene/Animation.h"

#include <algorithm>
#include <cmath>

namespace scene {

// With duration 2, autoreverses and repeatCount 1.5 this gives 4 * 1.5 = 6 seconds.
double Animation::activeDuration() const {
    double pass = std::max(duration, 0.0) * (autoreverses ? 2.0 : 1.0);
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    double passes = repeatCount > 0 ? repeatCount : 1.0;
    return pass * passes;
}

void Animation::apply(double localTime, PresentationState& state, float weight) const {
    auto phase = phaseAt(localTime);
    if (!phase || phase->weight * weight <= 0.0f) return;
    // The seconds are derived from the eased progress, so easing also bends the time a group's
    // children see.
    applyProgress(phase->progress, phase->progress * std::max(duration, 0.0), state,
                  phase->weight * weight);
}

std::optional<Animation::Phase> Animation::phaseAt(double localTime) const {
    double t = localTime - startDelay;
    double active = activeDuration();
    bool atEnd = t >= active;
    if (t < 0 && !fillsBackward) return std::nullopt;
    // The end moment itself still shows the last value (a group's children end with it).
    if (t > active && !fillsForward) return std::nullopt;
    double clamped = std::clamp(t, 0.0, active);

    float weight = 1.0f;
    if (blendInDuration > 0) {
        weight *= static_cast<float>(std::clamp(clamped / blendInDuration, 0.0, 1.0));
    }
    if (blendOutDuration > 0 && std::isfinite(active)) {
        weight *= static_cast<float>(std::clamp((active - clamped) / blendOutDuration, 0.0, 1.0));
    }
    return Phase{progressAt(clamped, atEnd), weight};
}

float Animation::progressAt(double activeTime, bool atEnd) const {
    double d = duration;
    // A zero duration jumps to the final eased value, which also avoids dividing by zero below.
    if (!(d > 0)) return timingFunction.evaluate(1.0f);
    double cycle = autoreverses ? 2.0 * d : d;
    double active = activeDuration();
    double u = std::max(activeTime + timeOffset, 0.0);
    if (std::isfinite(active) && active > 0) {
        if (atEnd) {
            // The last value reached: the end of the active time, shifted by the offset.
            u = std::fmod(u, active);
            if (u <= 0) u = active;
        } else if (u >= active) {
            // With duration 2 played once and offset 0.5, active time 1.75 becomes 2.25 and wraps
            // to 0.25.
            u = std::fmod(u, active);
        }
    }
    double passes = std::floor(u / cycle);
    double inCycle = u - passes * cycle;
    // An exact multiple of the cycle would otherwise read as the start of a new pass and snap
    // back.
    if (atEnd && inCycle <= 0 && u > 0) inCycle = cycle;
    // Folds the backward half: with d = 2, 3 seconds into the cycle gives (4 - 3) / 2 = 0.5.
    double f = (autoreverses && inCycle > d) ? (2.0 * d - inCycle) / d : inCycle / d;
    return timingFunction.evaluate(static_cast<float>(std::clamp(f, 0.0, 1.0)));
}

}  // namespace scene
