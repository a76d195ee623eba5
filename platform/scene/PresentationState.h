#pragma once

// The working set of values while animations are applied to one object: the object fills in its
// model values, every running animation blends its value in, and the object reads the result.
// Lives on the stack of an evaluation; never allocates. The rotation is kept in both forms on
// demand, so Euler-angle and quaternion animations can be mixed on one node.

#include <array>
#include <cstdint>

#include "platform/scene/KeyPath.h"
#include "platform/scene/Rotation.h"

namespace scene {

class PresentationState {
public:
    bool has(AnimatedProperty p) const { return (present_ >> static_cast<int>(p)) & 1u; }

    // Whole values (see KeyPath.h for the packing).
    glm::vec4 get(AnimatedProperty p);
    void set(AnimatedProperty p, const glm::vec4& value);

    void setRotation(const Rotation& rotation);
    Rotation rotation() const;

private:
    static constexpr int index(AnimatedProperty p) { return static_cast<int>(p); }
    void mark(AnimatedProperty p) { present_ |= 1u << index(p); }

    std::array<glm::vec4, kAnimatedPropertyCount> values_{};
    std::uint32_t present_ = 0;
    // Which of the rotation's two forms hold the current value.
    bool eulerValid_ = false;
    bool quatValid_ = false;
};

}  // namespace scene
