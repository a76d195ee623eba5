/*
 * Holds the values of one evaluation and converts the rotation between its two forms only when the
 * form that is out of date is read. Writing one form invalidates the other but marks both present,
 * so an animation of either form finds a value to build on. Once get has converted, both forms
 * stay valid until the next write.
 */
#include "platform/scene/PresentationState.h"

namespace scene {

glm::vec4 PresentationState::get(AnimatedProperty p) {
    if (p == AnimatedProperty::eulerAngles && !eulerValid_ && quatValid_) {
        values_[index(p)] =
            glm::vec4(eulerFromQuat(unpackQuat(values_[index(AnimatedProperty::orientation)])), 0);
        eulerValid_ = true;
    } else if (p == AnimatedProperty::orientation && !quatValid_ && eulerValid_) {
        values_[index(p)] =
            packQuat(quatFromEuler(glm::vec3(values_[index(AnimatedProperty::eulerAngles)])));
        quatValid_ = true;
    }
    return values_[index(p)];
}

void PresentationState::set(AnimatedProperty p, const glm::vec4& value) {
    values_[index(p)] = value;
    mark(p);
    if (p == AnimatedProperty::eulerAngles) {
        eulerValid_ = true;
        quatValid_ = false;
        mark(AnimatedProperty::orientation);
    } else if (p == AnimatedProperty::orientation) {
        quatValid_ = true;
        eulerValid_ = false;
        mark(AnimatedProperty::eulerAngles);
    }
}

void PresentationState::setRotation(const Rotation& rotation) {
    if (rotation.isEuler()) {
        set(AnimatedProperty::eulerAngles, glm::vec4(rotation.eulerAngles(), 0));
    } else {
        set(AnimatedProperty::orientation, packQuat(rotation.orientation()));
    }
}

Rotation PresentationState::rotation() const {
    // Euler angles win when both forms are valid, so a 2π turn survives an earlier read of the
    // orientation.
    if (eulerValid_) {
        return Rotation::fromEuler(glm::vec3(values_[index(AnimatedProperty::eulerAngles)]));
    }
    if (quatValid_)
        return Rotation::fromQuat(unpackQuat(values_[index(AnimatedProperty::orientation)]));
    // With neither form written, this is the identity rotation.
    return Rotation();
}

}  // namespace scene
