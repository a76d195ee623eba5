#pragma once

// Options of view animations (View::animate, View::animateSpring, View::animateKeyframes): the
// timing curve, how a new animation meets running ones, whether animated views take touches, and
// repetition. Plain values; the animation code in View reads them.

#include "platform/ui/TimingFunction.h"

namespace ui {

// The same fields for every kind of animation; only the curve's default differs.
template <AnimationCurve DefaultCurve>
struct BasicAnimationOptions {
    AnimationCurve curve = DefaultCurve;
    // Start from what is on screen and replace running animations of the same properties
    // (their completions get false). Without it, the new animation is added on top of running
    // ones, so the motion stays continuous and the earlier completions still get true.
    bool beginFromCurrentState = false;
    // Animated views take touches during the animation only with this set.
    bool allowUserInteraction = false;
    // Repeat for ever (the completion then runs only when the animation is removed).
    bool repeat = false;
    bool autoreverse = false;
};

using AnimationOptions = BasicAnimationOptions<AnimationCurve::easeInOut>;
// The curve runs over the whole key-frame animation.
using KeyframeAnimationOptions = BasicAnimationOptions<AnimationCurve::linear>;

}  // namespace ui
