/*
 * Works out the emitter's colour at a moment by letting animations blend into a scratch state, so
 * the model's particleColor stays as set.
 */
#include "platform/scene/ParticleSystem.h"

#include "platform/core/RunLoop.h"
#include "platform/scene/PresentationState.h"

namespace scene {

Color ParticleSystem::presentationColor() const {
    return presentationColor(core::RunLoop::main().now());
}

Color ParticleSystem::presentationColor(double time) const {
    if (!hasAnimationEntries()) return particleColor;
    PresentationState state;
    // Seeded before applyAnimations, because a property animation skips a property the state does
    // not hold.
    state.set(AnimatedProperty::particleColor, particleColor);
    applyAnimations(state, time);
    return state.get(AnimatedProperty::particleColor);
}

}  // namespace scene
