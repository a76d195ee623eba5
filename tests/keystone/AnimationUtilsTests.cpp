/*
 * Checks how a damping ratio and a response time become the constants of a spring animation, and
 * how the resulting spring moves. The first test compares damping and stiffness with the closed
 * formulas, the second samples the motion until it settles.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "keystone/AnimationUtils.h"

namespace keystone {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(AnimationUtils, SpringConstantsFromDampingRatioAndResponse) {
    struct Case {
        double ratio;
        double response;
        double velocity;
        double damping;
        double stiffness;
    } cases[] = {
        {1.0, 1.0, 0, 4 * kPi, 4 * kPi * kPi},
        {0.95, 0.8, 0, 0.95 * 4 * kPi / 0.8, (2 * kPi / 0.8) * (2 * kPi / 0.8)},
        {0.95, 0.3, 2.5, 0.95 * 4 * kPi / 0.3, (2 * kPi / 0.3) * (2 * kPi / 0.3)},
        {0.5, 2.0, -1, kPi, kPi * kPi},
        // A response of 0 is taken as 0.01.
        {1.0, 0.0, 0, 400 * kPi, 40000 * kPi * kPi},
    };
    for (const Case& c : cases) {
        auto spring =
            AnimationUtils::springAnimation("position.x", c.ratio, c.response, c.velocity);
        // Fatal, because the lines below dereference the result.
        ASSERT_TRUE(spring);
        EXPECT_EQ(spring->keyPath(), "position.x");
        EXPECT_EQ(spring->mass, 1);
        EXPECT_NEAR(spring->damping, c.damping, 1e-9 * c.damping) << c.response;
        EXPECT_NEAR(spring->stiffness, c.stiffness, 1e-9 * c.stiffness) << c.response;
        EXPECT_EQ(spring->initialVelocity, c.velocity);
    }
}

TEST(AnimationUtils, CriticallyDampedSpringSettlesWithinItsResponseScale) {
    // Damping ratio 1 is critical damping: the spring comes to rest without overshoot.
    auto spring = AnimationUtils::springAnimation("opacity", 1.0, 0.5, 0);
    double settle = spring->settlingDuration();
    EXPECT_GT(settle, 0.5);
    EXPECT_LT(settle, 2.0);
    // A displacement below zero would mean that the spring had passed its resting point; the small
    // margin allows for rounding. The step gives about fifty samples over the whole motion.
    for (double t = 0; t < settle; t += settle / 50)
        EXPECT_GE(spring->displacement(t), -1e-9) << t;
}

}  // namespace
}  // namespace keystone
