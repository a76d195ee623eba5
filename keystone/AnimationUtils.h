#pragma once

// Spring animations described the way designers tune them, by a damping ratio and a response
// time, turned into the mass, stiffness and damping the scene graph's springs take. Setting the
// animation's values (from, to) and duration (usually its settling duration) is left to callers.

#include <memory>
#include <string_view>

#include "platform/scene/SpringAnimation.h"

namespace keystone {

class AnimationUtils {
public:
    // A response of 0 would divide by zero.
    static constexpr double kMinimumResponse = 0.01;

    // Mass 1, damping = dampingRatio × 4π ÷ response, stiffness = (2π ÷ response)², and the
    // given initial velocity.
    static std::shared_ptr<scene::SpringAnimation> springAnimation(std::string_view keyPath,
                                                                   double dampingRatio,
                                                                   double response,
                                                                   double initialVelocity);
};

}  // namespace keystone
