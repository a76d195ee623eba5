/*
 * Builds a unit-mass spring whose stiffness follows from the response time and whose damping is a
 * share of critical damping.
 */
#include "keystone/AnimationUtils.h"

#include <numbers>

namespace keystone {

std::shared_ptr<scene::SpringAnimation> AnimationUtils::springAnimation(std::string_view keyPath,
                                                                        double dampingRatio,
                                                                        double response,
                                                                        double initialVelocity) {
    if (response == 0) response = kMinimumResponse;
    constexpr double kTwoPi = 2 * std::numbers::pi;
    auto spring = scene::SpringAnimation::make(keyPath);
    spring->mass = 1;
    // Critical damping at mass 1 is 4π ÷ response: ratio 1 with response 0.5 gives damping about
    // 25.1 and stiffness about 157.9.
    spring->damping = dampingRatio * 2 * kTwoPi / response;
    spring->stiffness = (kTwoPi / response) * (kTwoPi / response);
    spring->initialVelocity = initialVelocity;
    return spring;
}

}  // namespace keystone
