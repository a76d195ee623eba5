#pragma once

// A basic animation that follows a damped spring from its start value to its end value:
// m x'' + c x' + k x = 0 with the displacement x starting at 1 (the whole distance) and the
// initial velocity in distances per second toward the end value. Under-, critically and
// over-damped springs are solved in closed form; the value can overshoot the end value.
// The timing function, if any, is applied to time before the spring is evaluated.

#include "platform/scene/BasicAnimation.h"

namespace scene {

class SpringAnimation : public BasicAnimation {
public:
    static std::shared_ptr<SpringAnimation> make(std::string_view keyPath) {
        return std::make_shared<SpringAnimation>(core::Passkey<SpringAnimation>{}, keyPath);
    }
    AnimationPtr copy() const override {
        return std::make_shared<SpringAnimation>(core::Passkey<SpringAnimation>{}, *this);
    }
    SpringAnimation(core::Passkey<SpringAnimation>, std::string_view keyPath)
        : BasicAnimation(keyPath) {}
    SpringAnimation(core::Passkey<SpringAnimation>, const SpringAnimation& other)
        : SpringAnimation(other) {}

    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    double initialVelocity = 0;

    // Remaining displacement (1 at the start, 0 at rest) `seconds` after the start.
    double displacement(double seconds) const;
    // Seconds after which the displacement stays within kSettlingThreshold of rest. Callers set
    // `duration` to it. Springs that never settle (no damping) report kMaxSettlingDuration.
    double settlingDuration() const;

    static constexpr double kSettlingThreshold = 0.001;
    static constexpr double kMaxSettlingDuration = 100;

protected:
    SpringAnimation(const SpringAnimation&) = default;

    float curve(float progress, double time) const override {
        (void)progress;
        return static_cast<float>(1.0 - displacement(time));
    }
};

}  // namespace scene
