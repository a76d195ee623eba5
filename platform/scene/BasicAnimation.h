#pragma once

// An animation of one key path between two values. Missing ends come from the value underneath
// (the model value with earlier animations applied), read every time the animation is
// evaluated, as the phone platform does:
//   from + to: from -> to          from + by: from -> from + by
//   to + by:   to - by -> to       to only:   underneath -> to
//   by only:   underneath -> underneath + by      from only: from -> underneath
// For quaternions "+" is composition.

#include <memory>
#include <optional>

#include "platform/core/Passkey.h"
#include "platform/scene/PropertyAnimation.h"

namespace scene {

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> make(std::string_view keyPath) {
        return std::make_shared<BasicAnimation>(core::Passkey<BasicAnimation>{}, keyPath);
    }
    AnimationPtr copy() const override {
        return std::make_shared<BasicAnimation>(core::Passkey<BasicAnimation>{}, *this);
    }
    BasicAnimation(core::Passkey<BasicAnimation>, std::string_view keyPath)
        : BasicAnimation(keyPath) {}
    BasicAnimation(core::Passkey<BasicAnimation>, const BasicAnimation& other)
        : BasicAnimation(other) {}

    std::optional<AnimationValue> from;
    std::optional<AnimationValue> to;
    std::optional<AnimationValue> by;

protected:
    // For subclasses, which are made through their own make().
    explicit BasicAnimation(std::string_view keyPath) : PropertyAnimation(keyPath) {}
    BasicAnimation(const BasicAnimation&) = default;

    // How far from the start value to the end value the animation is (1 = at the end).
    virtual float curve(float progress, double time) const {
        (void)time;
        return progress;
    }
    glm::vec4 valueAt(float progress, double time, const glm::vec4& base) const final;

private:
    glm::vec4 combine(const glm::vec4& a, const glm::vec4& b, float sign) const;
};

}  // namespace scene
