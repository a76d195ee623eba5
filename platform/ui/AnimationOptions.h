#pragma once

// Options of view animations (View::animate, View::animateSpring, View::animateKeyframes): the
// timing curve, how a new animation meets running ones, whether animated views take touches, and
// repetition. Plain values; the animation code in View reads them.

#include "platform/ui/TimingFunction.h"

namespace ui {

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::easeInOut;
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

struct KeyframeAnimationOptions {
    // The curve over the whole key-frame animation.
    AnimationCurve curve = AnimationCurve::linear;
    bool beginFromCurrentState = false;
    bool allowUserInteraction = false;
    bool repeat = false;
    bool autoreverse = false;
};

}  // namespace ui
