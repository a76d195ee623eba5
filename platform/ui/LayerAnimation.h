#pragma once

// An explicit animation of one key path of a view ("position" for a shake, "transform.scale"
// for a pulse): key-frame values with optional key times, a timing function, duration, delay,
// repeat count (infinity repeats for ever), auto-reverse, additive or absolute, and whether it
// stays after finishing. Views store them under keys (View::addAnimation); view animations
// (View::animate) are built from the same record. Pure data plus evaluation; no clock.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/TimingFunction.h"

namespace ui {

struct LayerAnimation {
    std::string keyPath;
    // Values in the key path's arity; a basic animation has two (from, to).
    std::vector<std::vector<double>> values;
    // Normalised times of the values (0...1, not decreasing); empty spaces them evenly.
    std::vector<double> keyTimes;
    TimingFunction timing;
    double duration = 0.25;
    // Seconds after being added before it starts.
    double delay = 0;
    // 0 plays once; fractions play part of a cycle; infinity repeats for ever.
    double repeatCount = 0;
    bool autoreverses = false;
    // Added to the model value instead of replacing it.
    bool isAdditive = false;
    // When false, the final value stays shown after the animation ends.
    bool isRemovedOnCompletion = true;
    // When true, the first value shows during the delay.
    bool fillsBackwards = false;
    // Called once: true when it ran to its end, false when it was removed or replaced first.
    std::function<void(bool finished)> onDidStop;

    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

    static LayerAnimation basic(std::string keyPath, std::vector<double> from,
                                std::vector<double> to, double duration);
    static LayerAnimation keyframes(std::string keyPath, std::vector<std::vector<double>> values,
                                    std::vector<double> keyTimes, double duration);

    // Seconds from start (after the delay) to the end of all repeats; infinity for ever.
    double activeDuration() const;
    // The value `localTime` seconds after the start (clamped to the active duration).
    std::vector<double> valueAt(double localTime) const;
};

}  // namespace ui
