/*
 * Computes the background colour to show at a given time by running the attached animations over
 * the model colour, which stays unchanged.
 */
#include "platform/scene/Background.h"

#include "platform/core/RunLoop.h"
#include "platform/scene/PresentationState.h"

namespace scene {

Color Background::presentationColor() const {
    return presentationColor(core::RunLoop::main().now());
}

Color Background::presentationColor(double time) const {
    if (!hasAnimationEntries()) return color;
    PresentationState state;
    // Seeds the model colour as the value underneath, which animations with a missing end start
    // from or lead to.
    state.set(AnimatedProperty::contents, color);
    applyAnimations(state, time);
    return state.get(AnimatedProperty::contents);
}

}  // namespace scene
