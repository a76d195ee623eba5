/*
 * Checks key path parsing and timing curves, then runs animations on nodes, lights, backgrounds
 * and materials against a scoped run loop. An animation describes a change; adding it under a key
 * gives the object a player, and presentation values are worked out by laying the players, in key
 * order, over the model value. The model value itself stays as the caller set it, so it shows
 * again once a player ends or is removed. Tests advance the clock and read the presentation, and
 * also check completion callbacks, shared players and the frame demand that moving players hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/FrameDemand.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/AnimationGroup.h"
#include "platform/scene/Background.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpringAnimation.h"

namespace scene {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// No timing function is set, so progress is linear: with 0 to 10 over one second, x is ten times
// the elapsed seconds, which the expected numbers below rely on.
std::shared_ptr<BasicAnimation> moveX(float from, float to, double duration = 1.0) {
    auto a = BasicAnimation::make("position.x");
    a->from = from;
    a->to = to;
    a->duration = duration;
    return a;
}

// Samples presentation x at the given times (seconds after the start).
std::vector<float> sampleX(core::RunLoop& loop, const NodePtr& node, std::vector<double> times) {
    std::vector<float> xs;
    double start = loop.now();
    for (double t : times) {
        // Advances by what is left to reach start + t, so times must not decrease. For {0.5, 1.5}
        // the steps are 0.5 and then 1.0.
        loop.advance(start + t - loop.now());
        xs.push_back(node->presentation().position.x);
    }
    return xs;
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Ends this helper on a size mismatch, so the loop can't read past the end of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "sample " << i;
    }
}

TEST(KeyPath, ParsesTheKeyPathsCallersUse) {
    struct Row {
        const char* path;
        AnimatedProperty property;
        int component;
    };
    // Component -1 means the whole value; 0 to 2 pick x to z, and 3 picks the a of a colour.
    const Row rows[] = {
        {"position", AnimatedProperty::position, -1},
        {"position.x", AnimatedProperty::position, 0},
        {"position.z", AnimatedProperty::position, 2},
        {"scale", AnimatedProperty::scale, -1},
        {"eulerAngles", AnimatedProperty::eulerAngles, -1},
        {"eulerAngles.y", AnimatedProperty::eulerAngles, 1},
        {"orientation", AnimatedProperty::orientation, -1},
        {"opacity", AnimatedProperty::opacity, -1},
        {"intensity", AnimatedProperty::intensity, -1},
        {"contents", AnimatedProperty::contents, -1},
        {"multiply.intensity", AnimatedProperty::multiplyIntensity, -1},
        {"baseColor.a", AnimatedProperty::baseColor, 3},
    };
    for (const auto& row : rows) {
        auto parsed = parseKeyPath(row.path);
        // Must stop the test here, because the next lines dereference the result.
        ASSERT_TRUE(parsed) << row.path;
        EXPECT_EQ(parsed->property, row.property) << row.path;
        EXPECT_EQ(parsed->component, row.component) << row.path;
    }
    // Covers an empty path, a missing or unknown component, a component on a property that takes
    // none, an unknown property and a missing dot. Orientation refuses components, while
    // eulerAngles accepts them.
    for (const char* bad :
         {"", "position.", "position.q", "orientation.x", "opacity.x", "rotation", "positionx"}) {
        EXPECT_FALSE(parseKeyPath(bad)) << bad;
    }
}

TEST(TimingFunction, MatchesTheNamedCurves) {
    EXPECT_FLOAT_EQ(TimingFunction::linear().evaluate(0.3f), 0.3f);
    EXPECT_NEAR(TimingFunction::easeIn().evaluate(0.5f), 0.31536f, 1e-4);
    // The mirror image of ease in: 1 - 0.31536 = 0.68464.
    EXPECT_NEAR(TimingFunction::easeOut().evaluate(0.5f), 0.68464f, 1e-4);
    EXPECT_NEAR(TimingFunction::easeInEaseOut().evaluate(0.25f), 0.12916f, 1e-4);
    EXPECT_NEAR(TimingFunction::defaultCurve().evaluate(0.5f), 0.80240f, 1e-4);
    // These control points are symmetric about the middle, so the curve passes through (0.5, 0.5).
    EXPECT_NEAR(TimingFunction(0.42f, 0, 0.58f, 1).evaluate(0.5f), 0.5f, 1e-5);
    // Input outside 0 to 1 is held to the ends of the curve.
    EXPECT_EQ(TimingFunction::easeOut().evaluate(-1.0f), 0.0f);
    EXPECT_EQ(TimingFunction::easeOut().evaluate(2.0f), 1.0f);
}

// loop refers into scoped, so scoped is declared first; the node is destroyed before both.
class AnimationTest : public ::testing::Test {
protected:
    core::ScopedRunLoop scoped;
    core::RunLoop& loop = scoped.loop();
    NodePtr node = Node::make("n");
};

TEST_F(AnimationTest, BasicAnimationInterpolatesAndIsRemovedAtTheEnd) {
    // The model value lies outside the animated range, so a reading of 100 can only mean that the
    // animation no longer applies.
    node->setPosition({100, 0, 0});
    node->addAnimation(moveX(0, 10), "move");
    // The last sample stops just short of 1, because at the end the animation is removed and the
    // model value returns.
    expectNear(sampleX(loop, node, {0, 0.25, 0.5, 0.999}), {0, 2.5, 5, 9.99});
    loop.advance(0.01);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 100);
    EXPECT_TRUE(node->animationKeys().empty());
    // The model value was never touched.
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

TEST_F(AnimationTest, TimingTable) {
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*configure)(BasicAnimation&);
        std::vector<double> times;
        std::vector<float> xs;
    };
    // The model is 100 in each row, so 100 in the results means the animation adds nothing at that
    // time. With a time offset of 0.5 the pass starts at 5 and wraps: at 0.6 it is at 1.1, which
    // is 0.1 into the pass, so x is 1. Blending in over 0.5 seconds gives weight 0.5 at 0.25, so
    // 100 + (2.5 - 100) * 0.5 = 51.25. Additive puts the animated 5 on top of 100.
    const Row rows[] = {
        {"repeat twice",
         [](BasicAnimation& a) { a.repeatCount = 2; },
         {0.5, 1.5, 1.99, 2.5},
         {5, 5, 9.9, 100}},
        {"auto-reverse",
         [](BasicAnimation& a) { a.autoreverses = true; },
         {0.5, 1.0, 1.5, 1.9, 2.1},
         {5, 10, 5, 1, 100}},
        {"auto-reverse, repeat 2",
         [](BasicAnimation& a) {
             // A pass now runs there and back in 2 seconds, so two take 4. At 3.75 the last way
             // back has 0.25 seconds left, hence 2.5; at 4.1 it is over.
             a.autoreverses = true;
             a.repeatCount = 2;
         },
         {0.5, 1.5, 2.5, 3.75, 4.1},
         {5, 5, 5, 2.5, 100}},
        {"half a pass", [](BasicAnimation& a) { a.repeatCount = 0.5f; }, {0.25, 0.6}, {2.5, 100}},
        {"fills forward, kept",
         [](BasicAnimation& a) {
             // Both settings are needed to hold the end value. The two rows after this one set one
             // each, and both fall back to 100.
             a.fillsForward = true;
             a.isRemovedOnCompletion = false;
         },
         {0.5, 1.5, 30},
         {5, 10, 10}},
        {"fills forward but removed",
         [](BasicAnimation& a) { a.fillsForward = true; },
         {0.5, 1.5},
         {5, 100}},
        {"kept without fill",
         [](BasicAnimation& a) { a.isRemovedOnCompletion = false; },
         {0.5, 1.5},
         {5, 100}},
        {"auto-reverse fills with the start",
         [](BasicAnimation& a) {
             // The pass ends where it began, so the value held afterwards is 0, not 10.
             a.autoreverses = true;
             a.fillsForward = true;
             a.isRemovedOnCompletion = false;
         },
         {2.5},
         {0}},
        {"start delay",
         [](BasicAnimation& a) { a.startDelay = 1; },
         {0.5, 1.5, 2.5},
         {100, 5, 100}},
        {"start delay, fills backward",
         [](BasicAnimation& a) {
             // During the delay the start value 0 shows instead of the model's 100. At 1.5 the
             // animation is 0.5 seconds in, so x is 5.
             a.startDelay = 1;
             a.fillsBackward = true;
         },
         {0.5, 1.5},
         {0, 5}},
        {"time offset wraps",
         [](BasicAnimation& a) { a.timeOffset = 0.5; },
         {0, 0.4, 0.6, 0.99, 1.01},
         {5, 9, 1, 4.9, 100}},
        {"blend in",
         [](BasicAnimation& a) { a.blendInDuration = 0.5; },
         // value + (anim - value) * weight with model 100.
         {0.25, 0.5, 0.75},
         {100 + (2.5f - 100) * 0.5f, 5, 7.5}},
        {"blend out",
         [](BasicAnimation& a) { a.blendOutDuration = 0.5; },
         {0.25, 0.75},
         {2.5, 100 + (7.5f - 100) * 0.5f}},
        {"ease out",
         [](BasicAnimation& a) { a.timingFunction = TimingFunction::easeOut(); },
         {0.5},
         {6.8464f}},
        {"zero duration ends at once",
         [](BasicAnimation& a) { a.duration = 0; },
         {0.0, 0.1},
         {100, 100}},
        {"additive", [](BasicAnimation& a) { a.isAdditive = true; }, {0.5}, {105}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new node for each row, since some rows leave their animation attached after the end.
        auto n = Node::make();
        n->setPosition({100, 0, 0});
        auto a = moveX(0, 10);
        row.configure(*a);
        n->addAnimation(a, "a");
        expectNear(sampleX(loop, n, row.times), row.xs);
    }
}

TEST_F(AnimationTest, RepeatForeverKeepsGoing) {
    auto a = moveX(0, 10);
    a->repeatCount = kRepeatForever;
    node->addAnimation(a, "spin");
    // After 1000 whole passes 0.25 seconds remain, so x is 2.5. The tolerance is wider than
    // elsewhere because of the long time span.
    loop.advance(1000.25);
    EXPECT_NEAR(node->presentation().position.x, 2.5, 1e-3);
    EXPECT_EQ(node->animationKeys(), std::vector<std::string>{"spin"});
    EXPECT_TRUE(node->animationPlayer("spin")->isPlaying());
}

TEST_F(AnimationTest, MissingEndsComeFromTheValueUnderneathEachTime) {
    node->setPosition({2, 0, 0});
    // Only the end is given, so the start is read from the model whenever the value is worked out:
    // halfway from 2 to 10 is 6, and once the model is 4 it is 7.
    auto a = BasicAnimation::make("position.x");
    a->to = 10.0f;
    a->duration = 1;
    node->addAnimation(a, "to");
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 6);
    // Setting the model value does not cancel the animation; the start follows it.
    node->setPosition({4, 0, 0});
    EXPECT_FLOAT_EQ(node->presentation().position.x, 7);
    EXPECT_EQ(node->animationKeys().size(), 1u);

    auto by = BasicAnimation::make("position.y");
    by->by = 3.0f;
    by->duration = 1;
    // With only by set, the animation runs from the model value to that value plus by: 1 + 3 * 0.5
    // = 2.5 halfway.
    node->setPosition({0, 1, 0});
    node->addAnimation(by, "by");
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(node->presentation().position.y, 2.5);
}

TEST_F(AnimationTest, LaterKeysApplyOverEarlierOnesAndAKeyReplaces) {
    node->addAnimation(moveX(0, 10), "a");
    node->addAnimation(moveX(20, 30), "b");
    loop.advance(0.5);
    // Both animate x from the same moment; b was added later, so its 25 hides the 5 of a.
    EXPECT_FLOAT_EQ(node->presentation().position.x, 25);
    node->addAnimation(moveX(50, 60), "a");
    // Replacing a key moves it to the end of the order, so the new a now lies over b and shows its
    // start, 50.
    EXPECT_EQ(node->animationKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FLOAT_EQ(node->presentation().position.x, 50);
    node->removeAnimation("a");
    // With a gone, b shows through again, still at its halfway point because no time has passed.
    EXPECT_FLOAT_EQ(node->presentation().position.x, 25);
    node->removeAllAnimations();
    EXPECT_FALSE(node->hasAnimations());
    EXPECT_FLOAT_EQ(node->presentation().position.x, 0);
    // Removing what is not there does nothing.
    node->removeAnimation("nothing");
}

TEST_F(AnimationTest, RemovalCanBlendOut) {
    node->setPosition({100, 0, 0});
    // Ten units in ten seconds, so the value equals the elapsed seconds.
    auto a = moveX(0, 10, 10);
    node->addAnimation(a, "a");
    loop.advance(1);  // value 1
    node->removeAnimation("a", 0.5);
    // The key is free at once, although the removed animation still affects the presentation until
    // its fade is over.
    EXPECT_TRUE(node->animationKeys().empty());
    EXPECT_NEAR(node->presentation().position.x, 1, 1e-4);
    loop.advance(0.25);  // value 1.25, half weight
    // It keeps running while it fades: 100 + (1.25 - 100) * 0.5 = 50.625.
    EXPECT_NEAR(node->presentation().position.x, 100 + (1.25f - 100) * 0.5f, 1e-3);
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 100);
}

TEST_F(AnimationTest, EulerAnglesKeepFullTurnsAndOrientationUsesTheShortArc) {
    auto spin = BasicAnimation::make("eulerAngles.y");
    spin->from = 0.0f;
    // 0 and a full turn are the same orientation, so this only moves if the angle is interpolated
    // as a plain number.
    spin->to = 2 * kPi;
    spin->duration = 6;
    spin->repeatCount = kRepeatForever;
    node->addAnimation(spin, "introSpin");
    loop.advance(4.5);
    // 4.5 of 6 seconds is three quarters of a turn, and it must read as 1.5 pi, not as the equal
    // angle of -0.5 pi.
    EXPECT_NEAR(node->presentation().eulerAngles().y, 1.5f * kPi, 1e-4);

    auto other = Node::make();
    glm::quat target = glm::angleAxis(kPi / 2, glm::vec3(0, 1, 0));
    auto turn = BasicAnimation::make("orientation");
    turn->from = glm::quat(1, 0, 0, 0);
    turn->to = target;
    turn->duration = 1;
    other->addAnimation(turn, "orientation");
    loop.advance(0.5);
    glm::quat half = other->presentation().orientation();
    // Half of a quarter turn. The next check needs the axis too, as the angle alone would not show
    // which way it turned.
    EXPECT_NEAR(glm::angle(half), kPi / 4, 1e-4);
    EXPECT_NEAR(glm::dot(glm::axis(half), glm::vec3(0, 1, 0)), 1, 1e-4);
}

TEST_F(AnimationTest, SpinHandsOverToTheFinalTurnWithoutAJump) {
    // The first-run intro: an endless spin, then a final turn that blends in over it.
    auto spin = BasicAnimation::make("eulerAngles.y");
    spin->from = 0.0f;
    spin->to = 2 * kPi;
    spin->duration = 6;
    spin->repeatCount = kRepeatForever;
    node->addAnimation(spin, "introSpin");
    loop.advance(1.0);
    // After 1 of 6 seconds the spin has made a sixth of a turn, about 60 degrees.
    float y = node->presentation().eulerAngles().y;
    auto final = BasicAnimation::make("eulerAngles.y");
    final->from = y;
    final->to = 2 * kPi;
    // The remaining angle in degrees divided by 60 degrees per second, the speed of the spin. From
    // 60 degrees that leaves 300, so 5 seconds.
    final->duration = (2 * kPi - y) * 180 / kPi / 60;
    final->blendInDuration = 0.5;
    final->timingFunction = TimingFunction::easeOut();
    node->addAnimation(final, "introSpinFinal");
    // The model takes the final angle now, so nothing jumps when the animations are gone. Until
    // then they cover it.
    node->setEulerAngles({0, 2 * kPi, 0});
    // At its start the final turn has no weight yet, so the spin underneath still decides the
    // angle.
    EXPECT_NEAR(node->presentation().eulerAngles().y, y, 1e-4);
    // Timed to the end of the blend-in. Taken away earlier, the spin would leave the final turn
    // blending over the model value instead.
    loop.asyncAfter(0.5, [&] { node->removeAnimation("introSpin"); });
    loop.advance(0.6);
    float mid = node->presentation().eulerAngles().y;
    EXPECT_GT(mid, y);
    EXPECT_LT(mid, 2 * kPi);
    // About 5.6 seconds since the final turn was added, past its 5, so it has ended and removed
    // itself.
    loop.advance(final->duration);
    EXPECT_NEAR(node->presentation().eulerAngles().y, 2 * kPi, 1e-4);
    EXPECT_TRUE(node->animationKeys().empty());
}

TEST_F(AnimationTest, PlayersAreSharedAndHaveSpeedBlendAndPause) {
    auto other = Node::make();
    // Progress belongs to the player, not to the node, so both nodes show the same moment.
    auto player = AnimationPlayer::make(moveX(0, 10));
    node->addAnimationPlayer(player, "shared");
    other->addAnimationPlayer(player, "shared");
    // Attached players do not start by themselves.
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 0);
    EXPECT_FALSE(player->isPlaying());

    player->setSpeed(2);
    player->play();
    // 0.125 seconds at speed 2 is 0.25 seconds of animation, so x is 2.5.
    loop.advance(0.125);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 2.5);
    EXPECT_FLOAT_EQ(other->presentation().position.x, 2.5);
    player->setBlendFactor(0.5);
    node->setPosition({10, 0, 0});
    // Half weight over the new model value: 10 + (2.5 - 10) * 0.5 = 6.25.
    EXPECT_FLOAT_EQ(node->presentation().position.x, 6.25);
    player->setBlendFactor(1);
    player->setPaused(true);
    // Paused time does not count, so x is still 2.5 afterwards.
    loop.advance(1);
    EXPECT_FLOAT_EQ(other->presentation().position.x, 2.5);
    player->setPaused(false);
    player->setSpeed(1);
    // The new speed applies only from here on: 0.25 already played plus 0.25 makes 0.5, so x is 5.
    loop.advance(0.25);
    EXPECT_FLOAT_EQ(other->presentation().position.x, 5);
    // At its end the player leaves both nodes.
    loop.advance(0.5);
    EXPECT_TRUE(player->hasEnded());
    EXPECT_FALSE(node->animationPlayer("shared"));
    EXPECT_FALSE(other->animationPlayer("shared"));
}

TEST_F(AnimationTest, StoppingFadesOutWhenAsked) {
    auto player = AnimationPlayer::make(moveX(0, 10, 10));
    node->addAnimationPlayer(player, "p");
    player->play();
    loop.advance(1);
    player->stop(1);
    loop.advance(0.5);
    // Stopping with a fade lets the animation run on: its value is 1.5 by now, at half weight over
    // a model value of 0.
    EXPECT_NEAR(node->presentation().position.x, 1.5f * 0.5f, 1e-4);
    loop.advance(0.6);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 0);
    // A stopped player stays attached and can play again from the start.
    EXPECT_EQ(node->animationPlayer("p"), player);
    player->play();
    loop.advance(2);
    // 2 seconds into a new run. Had it resumed from where it stopped, x would be higher.
    EXPECT_FLOAT_EQ(node->presentation().position.x, 2);
}

TEST_F(AnimationTest, CompletionIsToldOnTheRunLoopAndSurvivesTheNode) {
    std::vector<bool> told;
    auto a = moveX(0, 10);
    // Collects one entry per finished run; true means the animation reached its end.
    a->onCompletion = [&](bool finished) { told.push_back(finished); };
    node->addAnimation(a, "a");
    loop.advance(0.99);
    EXPECT_TRUE(told.empty());
    loop.advance(0.02);
    EXPECT_EQ(told, std::vector<bool>{true});

    // Replaced before its end: told false, on a later turn of the run loop.
    node->addAnimation(a, "b");
    // The replacement has no callback of its own, so a new entry can only come from the animation
    // it pushed out.
    node->addAnimation(moveX(1, 2), "b");
    // Nothing is told inside addAnimation itself; the false arrives with runDue.
    EXPECT_EQ(told.size(), 1u);
    loop.runDue();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // The node goes away while the animation runs: its player goes with it and says so.
    auto gone = Node::make();
    gone->addAnimation(a, "a");
    gone.reset();
    loop.runDue();
    EXPECT_EQ(told, (std::vector<bool>{true, false, false}));
    // A player kept elsewhere plays on to its end.
    auto kept = Node::make();
    kept->addAnimation(a, "a");
    // Holding the player is what keeps it running once the node is gone, so this time the result
    // is true.
    auto player = kept->animationPlayer("a");
    kept.reset();
    loop.advance(2);
    EXPECT_EQ(told, (std::vector<bool>{true, false, false, true}));
}

TEST_F(AnimationTest, GroupsRunTheirChildrenOnOneTimeline) {
    auto x = moveX(0, 10, 1);
    auto s = BasicAnimation::make("scale");
    s->from = glm::vec3(1);
    s->to = glm::vec3(3);
    s->duration = 1;
    s->startDelay = 1;
    auto group = AnimationGroup::make({x, s});
    // The group lasts until its last child ends: x at 1, the scale at 1 + 1 = 2 because its delay
    // counts.
    EXPECT_DOUBLE_EQ(group->duration, 2);
    group->repeatCount = 2;
    node->addAnimation(group, "g");
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 5);
    EXPECT_FLOAT_EQ(node->presentation().scale.x, 1);
    // 1.5 seconds in: the scale is halfway through its own second, between 1 and 3.
    loop.advance(1.0);
    EXPECT_FLOAT_EQ(node->presentation().position.x, 0);  // x ended, not filling
    EXPECT_FLOAT_EQ(node->presentation().scale.x, 2);
    // 2.5 seconds in, which is 0.5 into the second pass. Both passes are over at 4, before the
    // last check at 4.5.
    loop.advance(1.0);  // second pass
    EXPECT_FLOAT_EQ(node->presentation().position.x, 5);
    loop.advance(2.0);
    EXPECT_FALSE(node->hasAnimations());
}

TEST_F(AnimationTest, LightsBackgroundsAndMaterialsAnimateTheirProperties) {
    // A light flash: a spring to 300 and back, after which the light's own intensity shows.
    auto light = Light::make(LightType::directional);
    light->intensity = 1000;
    auto flash = SpringAnimation::make("intensity");
    flash->from = 0.0f;
    flash->to = 300.0f;
    // For a mass of one this is an undamped period of 0.3 seconds, and the damping on the next
    // line a ratio of 0.95, just under critical.
    flash->stiffness = std::pow(2 * kPi / 0.3, 2);
    flash->damping = 0.95 * 4 * kPi / 0.3;
    // Asked for after stiffness and damping are set, because the time a spring needs to settle
    // depends on them.
    flash->duration = flash->settlingDuration();
    flash->autoreverses = true;
    light->addAnimation(flash, "flash");
    EXPECT_NEAR(light->presentation().intensity, 0, 1e-3);
    loop.advance(flash->duration);
    // The wide tolerance allows for a spring that has settled close to 300 without reaching it
    // exactly.
    EXPECT_NEAR(light->presentation().intensity, 300, 0.5);
    // The way back takes as long as the way out, so the flash ends after twice the duration.
    loop.advance(flash->duration + 0.01);
    EXPECT_FLOAT_EQ(light->presentation().intensity, 1000);
    EXPECT_FLOAT_EQ(light->intensity, 1000);

    // The background colour springs to red and stays, as its model value says.
    auto background = Background::make();
    background->color = {0, 0, 0, 1};
    auto change = SpringAnimation::make("contents");
    change->from = glm::vec4(0, 0, 0, 1);
    change->to = glm::vec4(1, 0, 0, 1);
    change->duration = change->settlingDuration();
    change->isRemovedOnCompletion = false;
    background->addAnimation(change, "scene-bgcolor");
    // Set after the animation was added: the presentation still starts at black, because the
    // spring covers the new model value.
    background->color = {1, 0, 0, 1};
    EXPECT_NEAR(background->presentationColor().r, 0, 1e-4);
    loop.advance(change->duration / 4);
    float r = background->presentationColor().r;
    EXPECT_GT(r, 0.1f);
    loop.advance(change->duration);
    // The animation stays attached but does not fill, so this exact 1 is the red of the model
    // value. Without that assignment the colour would drop back to black.
    EXPECT_FLOAT_EQ(background->presentationColor().r, 1);
    EXPECT_EQ(background->animationKeys(), std::vector<std::string>{"scene-bgcolor"});

    // Material properties animate without touching the material's version.
    auto material = Material::make();
    auto version = material->version();
    auto fade = BasicAnimation::make("multiply.intensity");
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->duration = 1;
    material->addAnimation(fade, "fade");
    loop.advance(0.5);
    EXPECT_FLOAT_EQ(material->presentation().multiplyIntensity, 0.5);
    // Only the setter raises the version; an animated value shows in the presentation alone.
    EXPECT_EQ(material->version(), version);
    material->setMultiplyIntensity(0.1f);
    EXPECT_GT(material->version(), version);
}

TEST_F(AnimationTest, UnknownKeyPathsChangeNothing) {
    // Has to exist before the animation is added, so that it catches the error wherever it is
    // logged.
    core::LogCapture logs;
    // An unsupported path can be made and added without failing; it is logged as an error and
    // leaves the presentation at the model value.
    auto a = BasicAnimation::make("rotation.q");
    a->from = 1.0f;
    a->to = 2.0f;
    node->addAnimation(a, "bad");
    loop.advance(0.1);
    EXPECT_EQ(node->presentation().position, glm::vec3(0));
    EXPECT_TRUE(logs.contains("scene", core::LogLevel::error,
                              "Unsupported animation key path: rotation.q"));
}

// Hosts draw every frame while a player moves something: playing unpaused on an attached object,
// or fading out. Stopped, paused, ended or detached players need no frames.
TEST_F(AnimationTest, MovingPlayersDemandFrames) {
    // Counted from the value at the start, as demands held elsewhere are in the same count.
    const int before = core::FrameDemand::heldCount();
    auto held = [&] { return core::FrameDemand::heldCount() - before; };
    auto player = AnimationPlayer::make(moveX(0, 10, 1));
    player->play();
    EXPECT_EQ(held(), 0) << "on nothing yet";
    node->addAnimationPlayer(player, "p");
    EXPECT_EQ(held(), 1);
    player->setPaused(true);
    EXPECT_EQ(held(), 0);
    player->setPaused(false);
    // Speed 0 counts as standing still, just like a pause, even though the player is still
    // playing.
    player->setSpeed(0);
    EXPECT_EQ(held(), 0);
    player->setSpeed(1);
    EXPECT_EQ(held(), 1);
    // Passes the one-second end, which gives the demand back without a call to stop or remove.
    loop.advance(1.5);
    EXPECT_TRUE(player->hasEnded());
    EXPECT_EQ(held(), 0);

    auto forever = moveX(0, 10, 1);
    forever->repeatCount = std::numeric_limits<float>::infinity();
    node->addAnimation(forever, "forever");
    // An infinite repeat never ends, so the demand is still held after 100 passes.
    loop.advance(100);
    EXPECT_EQ(held(), 1);
    // Fading out still moves; once gone, nothing does.
    node->removeAnimation("forever", 0.5);
    loop.advance(0.25);
    // Halfway through the fade. At least one, so the test does not fix how many demands a fade may
    // hold.
    EXPECT_GE(held(), 1);
    loop.advance(0.5);
    EXPECT_EQ(held(), 0);

    node->addAnimation(forever, "again");
    EXPECT_EQ(held(), 1);
    // Destroying the node in mid-animation must release the demand at once, with no turn of the
    // run loop.
    node.reset();
    EXPECT_EQ(held(), 0);
}
}  // namespace
}  // namespace scene
