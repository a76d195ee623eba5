/*
 * Copies lights and computes their colour and intensity at a given time, with running animations
 * applied over the model values.
 */
#include "platform/scene/Light.h"

#include "platform/core/RunLoop.h"
#include "platform/scene/PresentationState.h"

namespace scene {

// Fields are copied one by one, so a new field has to be added here too.
LightPtr Light::copy() const {
    auto l = make(type);
    l->name = name;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    l->spotInnerAngle = spotInnerAngle;
    l->spotOuterAngle = spotOuterAngle;
    l->castsShadow = castsShadow;
    return l;
}

LightPresentation Light::presentation() const {
    return presentation(core::RunLoop::main().now());
}

LightPresentation Light::presentation(double time) const {
    if (!hasAnimationEntries()) return {color, intensity};
    PresentationState state;
    // Seeding with model values keeps a property without an animation at its own value.
    state.set(AnimatedProperty::color, color);
    state.set(AnimatedProperty::intensity, glm::vec4(intensity, 0, 0, 0));
    applyAnimations(state, time);
    return {state.get(AnimatedProperty::color), state.get(AnimatedProperty::intensity).x};
}

}  // namespace scene
