#pragma once

// An animation of one key path through timed values, as glTF animation samplers describe them:
// key times in seconds from the animation's start, linear (slerp for quaternions), step or
// cubic-spline interpolation. Before the first key it holds the first value, after the last key
// the last one. `duration` is usually the last key time (the loader sets it).

#include <vector>

#include "platform/core/Passkey.h"
#include "platform/scene/PropertyAnimation.h"

namespace scene {

class KeyframeAnimation : public PropertyAnimation {
public:
    enum class Interpolation { linear, step, cubicSpline };

    static std::shared_ptr<KeyframeAnimation> make(std::string_view keyPath) {
        return std::make_shared<KeyframeAnimation>(core::Passkey<KeyframeAnimation>{}, keyPath);
    }
    AnimationPtr copy() const override {
        return std::make_shared<KeyframeAnimation>(core::Passkey<KeyframeAnimation>{}, *this);
    }
    KeyframeAnimation(core::Passkey<KeyframeAnimation>, std::string_view keyPath)
        : PropertyAnimation(keyPath) {}
    KeyframeAnimation(core::Passkey<KeyframeAnimation>, const KeyframeAnimation& other)
        : KeyframeAnimation(other) {}

    Interpolation interpolation = Interpolation::linear;
    // Ascending seconds.
    std::vector<float> keyTimes;
    // Packed values (KeyPath.h): one per key, or for cubic splines three per key (in-tangent,
    // value, out-tangent), as in glTF.
    std::vector<glm::vec4> values;

    // Convenience for code: one value per key, packed.
    void setValues(const std::vector<AnimationValue>& keyValues);
    // True when the number of values fits the number of key times.
    bool isWellFormed() const;

protected:
    KeyframeAnimation(const KeyframeAnimation&) = default;

    glm::vec4 valueAt(float progress, double time, const glm::vec4& base) const override;

private:
    glm::vec4 keyValue(std::size_t key) const;
};

}  // namespace scene
