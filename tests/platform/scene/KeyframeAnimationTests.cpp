/*
 * Builds keyframe animations, attaches them to a node and compares the node's presentation values
 * with numbers worked out by hand. Time comes from a scoped run loop that the tests advance
 * themselves, so each reading is taken at an exact moment. The tests cover the three interpolation
 * modes for positions, the spans outside the first and last key for rotations, and a key list of
 * the wrong length.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/RunLoop.h"
#include "platform/scene/KeyframeAnimation.h"
#include "platform/scene/Node.h"

namespace scene {
namespace {

using Interpolation = KeyframeAnimation::Interpolation;

// advance() takes a step, so the absolute time t is turned into the distance from the current
// time: with the clock at 0.5, t = 2 advances by 1.5.
float sampleAt(core::RunLoop& loop, const NodePtr& node, double t) {
    loop.advance(t - loop.now());
    return node->presentation().position.y;
}

TEST(KeyframeAnimation, InterpolatesLinearStepAndCubicSpline) {
    struct Row {
        const char* name;
        Interpolation interpolation;
        // The three are in-tangent, value, out-tangent: {10, 0, 10} is the value 0 with a slope of
        // 10 on both sides.
        std::vector<float> values;  // y components; three per key for cubic splines
        std::vector<std::pair<double, float>> samples;
    };
    // Keys at 0, 1 and 3 seconds.
    const Row rows[] = {
        {"linear", Interpolation::linear, {0, 10, 30}, {{0, 0}, {0.5, 5}, {2, 20}, {2.9, 29}}},
        {"step", Interpolation::step, {0, 10, 30}, {{0.5, 0}, {1.0, 10}, {2.99, 10}}},
        // Hermite with zero tangents eases in and out: at the middle of [0, 1] it is halfway.
        {"cubic, flat tangents",
         Interpolation::cubicSpline,
         {0, 0, 0, 0, 10, 0, 0, 30, 0},
         {{0.25, 10 * (3 * 0.0625f - 2 * 0.015625f)}, {0.5, 5}}},
        // Tangents of 10 per second on [0, 1] make it a straight line.
        {"cubic, matching tangents",
         Interpolation::cubicSpline,
         {10, 0, 10, 10, 10, 10, 10, 30, 10},
         {{0.25, 2.5}, {0.75, 7.5}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        core::ScopedRunLoop scoped;
        auto node = Node::make();
        // No sample expects 100, so an animation that was not applied, or was added to the model
        // value, fails the comparison.
        node->setPosition({0, 100, 0});
        auto anim = KeyframeAnimation::make("position");
        anim->interpolation = row.interpolation;
        anim->keyTimes = {0, 1, 3};
        for (float y : row.values)
            anim->values.emplace_back(0, y, 0, 0);
        anim->duration = 3;
        // Malformed keys would leave the node at 100 and fail each sample, so the row stops here
        // instead.
        ASSERT_TRUE(anim->isWellFormed());
        node->addAnimation(anim, "k");
        for (auto [t, y] : row.samples)
            EXPECT_NEAR(sampleAt(scoped.loop(), node, t), y, 1e-4) << t;
    }
}

TEST(KeyframeAnimation, HoldsTheEndsAndSlerpsRotations) {
    core::ScopedRunLoop scoped;
    auto node = Node::make();
    auto anim = KeyframeAnimation::make("orientation");
    // The duration runs from 0 to 3, which leaves a second without keys before the first key and
    // another after the last.
    anim->keyTimes = {1, 2};
    const float pi = std::numbers::pi_v<float>;
    anim->setValues({glm::quat(1, 0, 0, 0), glm::angleAxis(pi / 2, glm::vec3(0, 0, 1))});
    anim->duration = 3;
    node->addAnimation(anim, "r");
    scoped.loop().advance(0.5);
    EXPECT_NEAR(glm::angle(node->presentation().orientation()), 0, 1e-3);
    // Time 1.5 is halfway between the keys, so half of the quarter turn is expected.
    scoped.loop().advance(1.0);
    EXPECT_NEAR(glm::angle(node->presentation().orientation()), pi / 4, 1e-4);
    scoped.loop().advance(1.0);
    EXPECT_NEAR(glm::angle(node->presentation().orientation()), pi / 2, 1e-4);
}

TEST(KeyframeAnimation, MalformedKeysChangeNothing) {
    core::ScopedRunLoop scoped;
    auto node = Node::make();
    auto anim = KeyframeAnimation::make("position");
    anim->interpolation = Interpolation::cubicSpline;
    anim->keyTimes = {0, 1};
    // Two keys need six values here and only two are given.
    anim->setValues({glm::vec3(1), glm::vec3(2)});  // cubic splines need three values per key
    EXPECT_FALSE(anim->isWellFormed());
    anim->duration = 1;
    node->addAnimation(anim, "k");
    scoped.loop().advance(0.5);
    EXPECT_EQ(node->presentation().position, glm::vec3(0));
}

}  // namespace
}  // namespace scene
