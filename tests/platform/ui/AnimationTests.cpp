/*
 * Checks view animations by advancing the run loop to chosen times and comparing what is shown
 * with values worked out by hand. A change inside an animation block sets the view's own (model)
 * value at once, while presentation() gives the value on screen at that moment. Completions are
 * written to a list as text, which shows their order and whether each animation finished or was
 * cut short. The same checks cover springs, key frames, animations added under a key, and the
 * frame demand that running animations hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/FrameDemand.h"
#include "platform/ui/TimingFunction.h"

namespace ui {
namespace {

using test::WindowTest;

class Animations : public WindowTest {
protected:
    // The base class is built before this member, so its window is ready when addView runs.
    std::shared_ptr<View> view = addView(Rect(0, 0, 100, 100));
    std::vector<std::string> completions;

    // Makes a completion that appends "name:true" or "name:false". It captures the fixture by
    // pointer, so it must not run after the fixture is gone.
    std::function<void(bool)> record(std::string name) {
        return [this, name](bool finished) {
            completions.push_back(name + (finished ? ":true" : ":false"));
        };
    }
    // Reads the value on screen; view->alpha() would give the target as soon as the block has run.
    double alphaNow() const { return view->presentation().alpha; }
};

TEST_F(Animations, CurvesShapeTheProgress) {
    struct Case {
        AnimationCurve curve;
        double at25, at50, at75;
    };
    // Values of the standard cubic Bézier curves, computed independently.
    const Case cases[] = {
        {AnimationCurve::linear, 0.25, 0.5, 0.75},
        {AnimationCurve::easeIn, 0.093465, 0.315357, 0.621862},
        {AnimationCurve::easeOut, 0.378138, 0.684643, 0.906535},
        {AnimationCurve::easeInOut, 0.129162, 0.5, 0.870838},
    };
    for (const Case& c : cases) {
        // Outside an animation block this takes effect at once, so every curve starts from 0. The
        // check at the end of the loop that nothing still runs keeps one curve from mixing into
        // the next.
        view->setAlpha(0);
        View::animate(1.0, 0, AnimationOptions{c.curve}, [&] { view->setAlpha(1); });
        EXPECT_DOUBLE_EQ(view->alpha(), 1);  // the model value is set at once
        EXPECT_NEAR(alphaNow(), 0, 1e-9);
        loop().advance(0.25);
        EXPECT_NEAR(alphaNow(), c.at25, 1e-4);
        loop().advance(0.25);
        EXPECT_NEAR(alphaNow(), c.at50, 1e-4);
        loop().advance(0.25);
        EXPECT_NEAR(alphaNow(), c.at75, 1e-4);
        loop().advance(0.25);
        EXPECT_DOUBLE_EQ(alphaNow(), 1);
        EXPECT_FALSE(view->hasRunningAnimations());
    }
}

TEST_F(Animations, FrameTransformAndColourAnimateTogetherAfterTheDelay) {
    view->setBackgroundColor(Color::black());
    View::animate(1.0, 0.5, AnimationOptions{AnimationCurve::linear}, [&] {
        // Set while the transform is still the identity, so the bounds become 200 wide and the
        // centre (200, 50). The scale that follows then halves the frame to 100 without touching
        // the bounds.
        view->setFrame(Rect(100, 0, 200, 100));
        view->setTransform(AffineTransform::scale(0.5, 0.5));
        view->setBackgroundColor(Color::white());
    });
    loop().advance(0.25);  // still in the delay: the old values show
    EXPECT_EQ(view->presentation().center, (Point{50, 50}));
    loop().advance(0.75);  // halfway
    // One second in, less the 0.5 delay, is half of the linear run: the centre goes 50 to 200 and
    // shows 125, the width 100 to 200 shows 150, the scale 1 to 0.5 shows 0.75.
    ViewPresentation p = view->presentation();
    EXPECT_NEAR(p.center.x, 125, 1e-9);
    EXPECT_NEAR(p.bounds.width(), 150, 1e-9);
    EXPECT_NEAR(p.transform.a, 0.75, 1e-9);
    EXPECT_NEAR(p.transform.d, 0.75, 1e-9);
    EXPECT_NEAR(p.backgroundColor.r, 0.5, 1e-6);
    EXPECT_EQ(view->frame().width(), 100);  // model: 200 wide, scaled by 0.5
    loop().advance(0.5);
    EXPECT_EQ(view->presentation().transform, AffineTransform::scale(0.5, 0.5));
}

TEST_F(Animations, CompletionRunsOnceWithTrueAtTheEnd) {
    View::animate(
        0.3, [&] { view->setAlpha(0); }, record("fade"));
    loop().advance(0.29);
    EXPECT_TRUE(completions.empty());
    // The clock goes from 0.29 to 0.31, across the end at 0.3.
    loop().advance(0.02);
    EXPECT_EQ(completions, (std::vector<std::string>{"fade:true"}));
    // Nothing to animate (or no duration): true on the next turn of the run loop.
    View::animate(
        0.3, [&] { view->setAlpha(0); }, record("same"));
    View::animate(
        0, [&] { view->setAlpha(1); }, record("instant"));
    EXPECT_EQ(view->alpha(), 1);
    // Neither completion has run inside its animate call; both wait for the loop and then run in
    // the order they were started.
    EXPECT_EQ(completions.size(), 1u);
    loop().runDue();
    EXPECT_EQ(completions, (std::vector<std::string>{"fade:true", "same:true", "instant:true"}));
}

TEST_F(Animations, InterruptingFromTheCurrentStateEndsTheEarlierWithFalse) {
    view->setAlpha(0);
    View::animate(
        1.0, 0, AnimationOptions{AnimationCurve::linear}, [&] { view->setAlpha(1); }, record("in"));
    loop().advance(0.4);
    AnimationOptions fromHere{AnimationCurve::linear};
    // The new animation starts from the 0.4 on screen instead of the model value 1. Half a second
    // later it shows 0.2, and at its end 0.
    fromHere.beginFromCurrentState = true;
    View::animate(
        1.0, 0, fromHere, [&] { view->setAlpha(0); }, record("out"));
    EXPECT_NEAR(alphaNow(), 0.4, 1e-9);  // continues from what was on screen
    // The interrupted animation's completion also comes through the loop, not from within the
    // second animate call.
    loop().runDue();
    EXPECT_EQ(completions, (std::vector<std::string>{"in:false"}));
    loop().advance(0.5);
    EXPECT_NEAR(alphaNow(), 0.2, 1e-9);
    loop().advance(0.5);
    EXPECT_EQ(completions, (std::vector<std::string>{"in:false", "out:true"}));
}

TEST_F(Animations, InterruptingWithoutItAddsOnTopAndBothFinish) {
    view->setAlpha(0);
    View::animate(
        1.0, 0, AnimationOptions{AnimationCurve::linear}, [&] { view->setAlpha(1); }, record("in"));
    loop().advance(0.4);
    // Each animation acts as a shrinking difference on top of the new model value 0. At 0.4
    // seconds the first contributes -0.6 and the second +1, which gives 0.4. At 1.0 the first is
    // done and the second has 0.4 left.
    View::animate(
        1.0, 0, AnimationOptions{AnimationCurve::linear}, [&] { view->setAlpha(0); },
        record("out"));
    EXPECT_NEAR(alphaNow(), 0.4, 1e-9);  // no jump
    loop().advance(0.6);
    EXPECT_EQ(completions, (std::vector<std::string>{"in:true"}));
    EXPECT_NEAR(alphaNow(), 0.4, 1e-9);  // 1 - 0.6 of the second one's way back
    loop().advance(0.4);
    EXPECT_EQ(completions, (std::vector<std::string>{"in:true", "out:true"}));
    EXPECT_DOUBLE_EQ(alphaNow(), 0);
}

TEST_F(Animations, RemovingOrLeavingTheWindowEndsAnimationsWithFalse) {
    View::animate(
        1.0, [&] { view->setAlpha(0); }, record("a"));
    // The model value was already 0, so with the animation gone the view shows 0 without waiting
    // out the second.
    view->removeAllAnimations();
    EXPECT_DOUBLE_EQ(alphaNow(), 0);
    View::animate(
        1.0, [&] { view->setAlpha(1); }, record("b"));
    view->removeFromSuperview();
    loop().runDue();
    EXPECT_EQ(completions, (std::vector<std::string>{"a:false", "b:false"}));
}

TEST_F(Animations, SpringsSettleInTheirDurationAndOvershootWhenUnderdamped) {
    for (double damping : {1.0, 0.3}) {
        // Puts the view back at 0 without animation, so both damping values cover the same
        // distance of 100.
        view->setCenter({0, 0});
        double peak = 0;
        bool monotonic = true;
        double last = 0;
        View::animateSpring(
            1.0, 0, damping, 0, AnimationOptions{},
            [&] {
                view->setCenter({100, 0});
            },
            record("spring"));
        for (int i = 1; i <= 100; ++i) {
            loop().advance(0.01);
            double x = view->presentation().center.x;
            peak = std::max(peak, x);
            // The small tolerance keeps rounding from counting as a step back.
            if (x < last - 1e-9) monotonic = false;
            last = x;
            if (i == 99) {
                // One step before the end the spring must already be within 0.15 of its target, so
                // that the final step is not a visible jump.
                EXPECT_NEAR(x, 100, 0.15) << damping;
            }
        }
        if (damping >= 1) {
            EXPECT_TRUE(monotonic);
            EXPECT_LE(peak, 100 + 1e-6);
        } else {
            // Weak damping must carry the view more than a tenth of the way past its target before
            // it settles.
            EXPECT_GT(peak, 110);
        }
        // At one second the animation has ended and the exact model value shows.
        EXPECT_EQ(view->presentation().center.x, 100);
    }
    EXPECT_EQ(completions, (std::vector<std::string>{"spring:true", "spring:true"}));

    auto spring = springForDuration(0.8, 0.7, 0);
    // The spring is derived from a wanted duration, so its own settling time has to come back
    // close to the 0.8 asked for.
    EXPECT_NEAR(spring.settlingDuration(), 0.8, 0.02);
    // An initial velocity toward the target speeds up the start.
    auto pushed = springForDuration(0.8, 1.0, 5);
    auto still = springForDuration(0.8, 1.0, 0);
    EXPECT_GT(pushed.value(0.05), still.value(0.05));
}

TEST_F(Animations, KeyframesRepeatAndAutoreverse) {
    KeyframeAnimationOptions options;
    options.repeat = true;
    options.autoreverse = true;
    View::animateKeyframes(
        0.75, 0, options,
        [&] {
            // Start and length are fractions of the whole duration, so this part fills all 0.75
            // seconds.
            View::addKeyframe(0, 1,
                              [&] { view->setTransform(AffineTransform::scale(1.15, 1.15)); });
        },
        record("pulse"));
    // Takes a time on the loop's clock and advances by the difference, so calls must go forward in
    // time. It relies on the clock standing at 0 when the animation starts.
    auto scaleAt = [&](double t) {
        loop().advance(t - loop().now());
        return view->presentation().transform.a;
    };
    EXPECT_NEAR(scaleAt(0.375), 1.075, 1e-9);
    EXPECT_NEAR(scaleAt(0.75), 1.15, 1e-9);
    EXPECT_NEAR(scaleAt(1.125), 1.075, 1e-9);
    EXPECT_NEAR(scaleAt(1.5), 1.0, 1e-9);
    // One trip there and back takes 1.5 seconds; 10.125 is six trips and 1.125 more, the same
    // point as two lines above.
    EXPECT_NEAR(scaleAt(10.125), 1.075, 1e-9);
    EXPECT_TRUE(completions.empty());  // forever
    view->removeAllAnimations();
    loop().runDue();
    EXPECT_EQ(completions, (std::vector<std::string>{"pulse:false"}));
}

TEST_F(Animations, KeyframesHoldBetweenTheirParts) {
    view->setAlpha(0);
    View::animateKeyframes(
        1.0, 0, KeyframeAnimationOptions{},
        [&] {
            // Runs from 0.25 to 0.5 seconds, the next part from 0.75 to 1. Alpha stays 0 before
            // the first and 1 between them; at 0.875 it is halfway from 1 to 0.5, so 0.75.
            View::addKeyframe(0.25, 0.25, [&] { view->setAlpha(1); });
            View::addKeyframe(0.75, 0.25, [&] { view->setAlpha(0.5); });
        },
        record("steps"));
    // The model takes the value of the last key frame straight away.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    const std::pair<double, double> expected[] = {
        {0.1, 0}, {0.375, 0.5}, {0.5, 1}, {0.7, 1}, {0.875, 0.75}};
    for (auto [t, alpha] : expected) {
        loop().advance(t - loop().now());
        EXPECT_NEAR(alphaNow(), alpha, 1e-9) << t;
    }
    loop().advance(0.2);
    EXPECT_EQ(completions, (std::vector<std::string>{"steps:true"}));
}

TEST_F(Animations, KeyedPositionShakeAndReplacement) {
    view->setCenter({200, 300});
    auto shake = LayerAnimation::basic("position", {195, 300}, {205, 300}, 0.07);
    // With the way back one round takes 0.14 seconds, so two end at 0.28. At 0.21 the second round
    // is at its far end, 205.
    shake.repeatCount = 2;
    shake.autoreverses = true;
    shake.onDidStop = record("shake");
    view->addAnimation(shake, "position");
    EXPECT_EQ(view->animationKeys(), (std::vector<std::string>{"position"}));
    const std::pair<double, double> xs[] = {{0, 195},     {0.035, 200}, {0.07, 205},
                                            {0.105, 200}, {0.14, 195},  {0.21, 205}};
    for (auto [t, x] : xs) {
        loop().advance(t - loop().now());
        EXPECT_NEAR(view->presentation().center.x, x, 1e-6) << t;
    }
    loop().advance(0.28 - loop().now());
    EXPECT_EQ(view->presentation().center.x, 200);  // back to the model
    EXPECT_EQ(completions, (std::vector<std::string>{"shake:true"}));
    EXPECT_EQ(view->center(), (Point{200, 300}));

    // A key-frame shake of x offsets, replaced by a second one under the same key.
    auto offsets = LayerAnimation::keyframes("position.x", {{0}, {-5}, {5}, {0}}, {}, 0.3);
    // The values are offsets from the model's x. Without key times the four values are spaced
    // evenly over 0.3 seconds, so at 0.1 the second one applies: 200 - 5 = 195. Only x is
    // animated, so y stays at 300.
    offsets.isAdditive = true;
    offsets.onDidStop = record("first");
    view->addAnimation(offsets, "position");
    loop().advance(0.1);
    EXPECT_NEAR(view->presentation().center.x, 195, 1e-9);
    EXPECT_EQ(view->presentation().center.y, 300);
    // The animation already added keeps its own copy of the callback: replacing it still reports
    // "first:false".
    offsets.onDidStop = record("second");
    view->addAnimation(offsets, "position");
    loop().runDue();
    view->removeAnimation("position");
    loop().runDue();
    EXPECT_EQ(completions, (std::vector<std::string>{"shake:true", "first:false", "second:false"}));
    EXPECT_TRUE(view->animationKeys().empty());
}

TEST_F(Animations, LayerAnimationThatStaysAfterItEnds) {
    auto grow = LayerAnimation::basic("transform.scale", {1}, {2}, 0.5);
    // Keeps the animation attached after its 0.5 seconds, so the view goes on showing scale 2
    // although its own transform never changed. It no longer counts as running.
    grow.isRemovedOnCompletion = false;
    view->addAnimation(grow, "grow");
    loop().advance(1);
    EXPECT_EQ(view->presentation().transform.a, 2);
    EXPECT_EQ(view->transform(), AffineTransform::identity());
    EXPECT_NE(view->animation("grow"), nullptr);
    EXPECT_FALSE(view->hasRunningAnimations());
}

TEST_F(Animations, WithoutAnimationChangesAreImmediate) {
    // The inner call wins over the animation block around it.
    View::animate(1.0, [&] { View::performWithoutAnimation([&] { view->setAlpha(0.3); }); });
    EXPECT_DOUBLE_EQ(alphaNow(), 0.3);
    EXPECT_FALSE(view->hasRunningAnimations());
}

// Hosts draw every frame while a view animation runs, until it ends or is removed.
TEST_F(Animations, RunningAnimationsDemandFrames) {
    // The count is shared beyond this view, so the checks compare against what was held at the
    // start.
    const int before = core::FrameDemand::heldCount();
    auto held = [&] { return core::FrameDemand::heldCount() - before; };
    View::animate(0.5, [&] { view->setAlpha(0); });
    EXPECT_EQ(held(), 1);
    loop().advance(0.6);
    EXPECT_EQ(held(), 0);

    auto grow = LayerAnimation::basic("transform.scale", {1}, {2}, 0.5);
    grow.isRemovedOnCompletion = false;
    view->addAnimation(grow, "grow");
    auto pulse = LayerAnimation::basic("opacity", {1}, {0.5}, 0.5);
    pulse.repeatCount = LayerAnimation::kRepeatForever;
    view->addAnimation(pulse, "pulse");
    // One demand is held for each running animation. After 10 seconds only the endless pulse still
    // holds one, and removing it releases that at once.
    EXPECT_EQ(held(), 2);
    loop().advance(10);
    EXPECT_EQ(held(), 1) << "the one kept after its end no longer moves";
    view->removeAnimation("pulse");
    EXPECT_EQ(held(), 0);
}
}  // namespace
}  // namespace ui
