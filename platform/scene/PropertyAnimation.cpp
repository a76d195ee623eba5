/*
 * Blends an animation's value into the shared PresentationState. applyProgress reads the current
 * value, gets the subclass's own from valueAt, mixes the two by weight and writes the result back,
 * so each animation builds on those applied before it.
 */
#include "platform/scene/PropertyAnimation.h"

#include "platform/scene/PresentationState.h"
#include "platform/scene/SceneLog.h"

namespace scene {

void PropertyAnimation::setKeyPath(std::string_view keyPath) {
    keyPathText_ = std::string(keyPath);
    if (auto parsed = parseKeyPath(keyPath)) {
        keyPath_ = *parsed;
    } else {
        // Drops any earlier valid path, so applyProgress returns early instead of still driving
        // the old property.
        keyPath_ = KeyPath{};
        sceneLog().error("Unsupported animation key path: %{public}s", keyPathText_);
    }
}

glm::vec4 PropertyAnimation::interpolate(const glm::vec4& a, const glm::vec4& b, float t) const {
    if (keyPath_.isQuaternion()) {
        return packQuat(glm::normalize(glm::slerp(unpackQuat(a), unpackQuat(b), t)));
    }
    return a + (b - a) * t;
}

void PropertyAnimation::applyProgress(float progress, double time, PresentationState& state,
                                      float weight) const {
    AnimatedProperty property = keyPath_.property;
    if (!keyPath_.isValid() || !state.has(property)) return;
    glm::vec4 full = state.get(property);
    int component = keyPath_.component;
    // A single component travels in x, and is put back in its own slot below with the others
    // unchanged.
    glm::vec4 base = component >= 0 ? glm::vec4(full[component], 0, 0, 0) : full;
    glm::vec4 value = valueAt(progress, time, base);

    glm::vec4 result;
    if (keyPath_.isQuaternion()) {
        glm::quat b = unpackQuat(base), v = unpackQuat(value);
        // Additive weight scales the turn itself: a 90° value at weight 0.5 adds 45° to b.
        glm::quat q = isAdditive ? b * glm::slerp(glm::quat(1, 0, 0, 0), v, weight)
                                 : (weight >= 1.0f ? v : glm::slerp(b, v, weight));
        result = packQuat(glm::normalize(q));
    } else {
        // With base 2, value 6 and weight 0.25, adding gives 3.5 and replacing gives 3.
        result = isAdditive ? base + value * weight : base + (value - base) * weight;
    }
    if (component >= 0) {
        full[component] = result.x;
    } else {
        full = result;
    }
    state.set(property, full);
}

}  // namespace scene
