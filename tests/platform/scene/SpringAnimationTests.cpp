/*
 * Checks the spring's closed-form displacement against an independent numerical integration, then
 * its settling duration against the threshold, and finally the values a node shows while a spring
 * plays. Displacement is the remaining distance to the target as a fraction, 1 at the start and 0
 * at rest. One table of cases, covering under-damped, critical and over-damped springs, feeds the
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/RunLoop.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpringAnimation.h"

namespace scene {
namespace {

constexpr double kPi = std::numbers::pi;

// A positive velocity points towards the target, so it makes the displacement shrink at first.
struct SpringCase {
    const char* name;
    double mass, stiffness, damping, velocity;
};

// The spring helper's parameters: damping ratio and response.
SpringCase helper(const char* name, double ratio, double response) {
    // With mass 1, omega0 is 2 pi / response, the stiffness is its square and the damping is 2 *
    // ratio * omega0. Ratio 0.95 and response 0.8 give a stiffness of about 61.7 and a damping of
    // about 14.9.
    return {name, 1, std::pow(2 * kPi / response, 2), ratio * 4 * kPi / response, 0};
}

// Later tests pick entries 0 and 2 by index and rely on their numbers, so new cases belong at the
// end.
const SpringCase kCases[] = {
    {"under-damped", 1, 100, 10, 0},
    {"under-damped, pushed", 2, 300, 8, 5},
    {"critically damped", 1, 100, 20, 0},
    {"critically damped, thrown back", 1, 100, 20, -8},
    {"over-damped", 1, 100, 50, 0},
    {"over-damped, pushed", 1, 50, 40, 12},
    helper("background colour spring", 0.95, 0.8),
    helper("light flash spring", 0.95, 0.3),
    helper("row fitting spring", 1.0, 0.1),
};

std::shared_ptr<SpringAnimation> makeSpring(const SpringCase& c) {
    auto s = SpringAnimation::make("position.x");
    s->mass = c.mass;
    s->stiffness = c.stiffness;
    s->damping = c.damping;
    s->initialVelocity = c.velocity;
    return s;
}

// m x'' + c x' + k x = 0, x(0) = 1, x'(0) = -v0, integrated with small RK4 steps.
double integrate(const SpringCase& c, double until) {
    double x = 1, v = -c.velocity;
    const double h = 1e-4;
    auto acc = [&](double px, double pv) { return -(c.stiffness * px + c.damping * pv) / c.mass; };
    // The small margin keeps rounding in the summed t from causing one more, meaningless step. For
    // until = 0 the loop does not run and the result is the starting value 1.
    for (double t = 0; t < until - 1e-12; t += h) {
        // The last step is cut short so that it ends exactly at the requested time.
        double step = std::min(h, until - t);
        double k1x = v, k1v = acc(x, v);
        double k2x = v + 0.5 * step * k1v, k2v = acc(x + 0.5 * step * k1x, v + 0.5 * step * k1v);
        double k3x = v + 0.5 * step * k2v, k3v = acc(x + 0.5 * step * k2x, v + 0.5 * step * k2v);
        double k4x = v + step * k3v, k4v = acc(x + step * k3x, v + step * k3v);
        x += step / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += step / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return x;
}

TEST(SpringAnimation, DisplacementFollowsTheEquationOfMotion) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto s = makeSpring(c);
        for (double t : {0.0, 0.05, 0.1, 0.3, 0.7}) {
            EXPECT_NEAR(s->displacement(t), integrate(c, t), 1e-6) << "t = " << t;
        }
    }
}

TEST(SpringAnimation, SettlesWithinTheThresholdAfterItsSettlingDuration) {
    const double eps = SpringAnimation::kSettlingThreshold;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto s = makeSpring(c);
        double settle = s->settlingDuration();
        ASSERT_GT(settle, 0);
        // Scans on to three times the settling time, since a spring that swings could leave the
        // threshold again after one good reading.
        for (double t = settle; t < settle * 3; t += settle / 500) {
            ASSERT_LE(std::fabs(s->displacement(t)), eps * 1.0001) << "t = " << t;
        }
        // The damping ratio decides which check applies: below 1 the spring oscillates and can be
        // near zero at any moment, so its envelope is tested instead of its displacement.
        double zeta = c.damping / (2 * std::sqrt(c.stiffness * c.mass));
        double omega0 = std::sqrt(c.stiffness / c.mass);
        if (zeta < 1) {
            // Under-damped: where the envelope A e^(-zeta omega0 t) reaches the threshold.
            double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
            // Follows from x(0) = 1 and x'(0) = -velocity. For the first case b is 5 / 8.66 =
            // 0.577 and the amplitude sqrt(1 + b * b) is 1.1547.
            double b = (zeta * omega0 - c.velocity) / omegaD;
            double envelope = std::sqrt(1 + b * b) * std::exp(-zeta * omega0 * settle);
            EXPECT_NEAR(envelope, eps, eps * 1e-6);
        } else {
            // Critically and over-damped: the last moment the displacement is at the threshold.
            EXPECT_NEAR(std::fabs(s->displacement(settle)), eps, eps * 1e-3);
            // Slightly earlier the spring must still be outside, which rules out a duration that
            // is merely long enough.
            EXPECT_GT(std::fabs(s->displacement(settle * 0.98)), eps);
        }
    }
}

TEST(SpringAnimation, KnownSettlingDurations) {
    // mass 1, stiffness 100, damping 10: zeta 0.5, ln(1.1547 / 0.001) / 5.
    EXPECT_NEAR(makeSpring(kCases[0])->settlingDuration(), 1.4103, 1e-3);
    // Critically damped, omega0 10: (1 + 10 t) e^(-10 t) = 0.001.
    EXPECT_NEAR(makeSpring(kCases[2])->settlingDuration(), 0.92335, 1e-3);
    // Without damping the swing never dies down, so the settling time is the upper limit.
    auto undamped = SpringAnimation::make("opacity");
    undamped->damping = 0;
    EXPECT_EQ(undamped->settlingDuration(), SpringAnimation::kMaxSettlingDuration);
}

TEST(SpringAnimation, PresentationValuesOverTime) {
    core::ScopedRunLoop scoped;
    auto node = Node::make();
    auto s = makeSpring(kCases[0]);
    s->from = 0.0f;
    s->to = 10.0f;
    s->duration = s->settlingDuration();
    node->addAnimation(s, "transX");
    for (double t : {0.1, 0.2, 0.35, 1.0}) {
        scoped.loop().advance(t - scoped.loop().now());
        // The displacement counts down from 1, so the position is 10 * (1 - x). At 0.35 it is
        // about -0.16, which puts the node near 11.6.
        EXPECT_NEAR(node->presentation().position.x, 10 * (1 - s->displacement(t)), 1e-4);
    }
    // It overshoots the end value on the way.
    scoped.loop().advance(0.35 - scoped.loop().now());
    EXPECT_GT(node->presentation().position.x, 10);
    // One whole duration further on the spring has ended, and the node has dropped it.
    scoped.loop().advance(s->duration);
    EXPECT_FALSE(node->hasAnimations());
}

}  // namespace
}  // namespace scene
