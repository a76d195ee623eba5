/*
 * Plays single theme actions through an animation player on a small test stage and checks what the
 * built-in effects leave behind. The usual path is to build an action with native, play it through
 * playOne or a player from the stage, and then compare two values: the model value, which may jump
 * to its target at once, and the presentation value, which moves only as the run loop is advanced
 * by hand. Tests that use time create the scoped loop before the stage. Colour parsing and the end
 * angle of the spin are pure functions, checked from tables without a stage.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "app/display/NativeAnimations.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/SpringAnimation.h"
#include "tests/app/display/AnimationTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;
using test::eventsWith;
using test::Stage;

constexpr double kPi = std::numbers::pi;

// Sets nothing but the effect's name. A test adds just the fields its effect needs, so a field it
// leaves out keeps the default of AnimationAction, which is how the cases with a missing value are
// made.
AnimationAction native(std::string name) {
    AnimationAction action;
    action.nativeAnimation = std::move(name);
    return action;
}

// The action is the only one of its event, so an effect that builds its key from event and index
// gets index 0, as in "equals-0". Tests that play an event twice, or need several actions in it,
// call stage.player themselves.
void playOne(Stage& stage, const AnimationAction& action, std::string_view event = "equals") {
    stage.player(eventsWith(event, {action}))->play(event);
}

TEST(NativeAnimations, TargetColorText) {
    // The scale is chosen for each component on its own: in "2 1 0" the 2 is above 1 and becomes
    // 2/255, while the 1 stays a full 1. A fourth number is ignored and alpha stays 1. Commas,
    // words, nan and fewer than three numbers give no colour.
    struct Case {
        const char* text;
        std::optional<scene::Color> expected;
    } cases[] = {
        {"255 128 0", scene::Color(1, 128.0 / 255, 0, 1)},
        {"1 0.5 0", scene::Color(1, 0.5, 0, 1)},
        {"2 1 0", scene::Color(2.0 / 255, 1, 0, 1)},
        {"  255   0 0 ", scene::Color(1, 0, 0, 1)},
        {"0.2 0.4 0.6 0.8", scene::Color(0.2, 0.4, 0.6, 1)},
        {"255 x 0", std::nullopt},
        {"255,0,0", std::nullopt},
        {"255 0", std::nullopt},
        {"", std::nullopt},
        {"nan 0 0", std::nullopt},
    };
    for (const Case& c : cases) {
        auto color = NativeAnimations::parseTargetColor(c.text);
        // Has to be a fatal check: past it, a parsed colour implies an expected one, so the loop
        // below can dereference both.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
        if (!color) continue;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((*color)[i], (*c.expected)[i], 1e-6) << c.text << " " << i;
    }
}

TEST(NativeAnimations, BackgroundColorSpringsToTheNewColour) {
    core::ScopedRunLoop loop;
    Stage stage;
    // Opaque blue differs from both the target and the default black, so the start of the spring
    // can be told apart from either.
    stage.main->background()->color = {0, 0, 1, 1};
    AnimationAction action = native("backgroundColor");
    action.targetColor = "255 128 0";
    playOne(stage, action, "intro");

    const auto& background = stage.main->background();
    scene::Color target(1, 128.0f / 255, 0, 1);
    EXPECT_EQ(background->color, target);
    // The key is fixed and does not follow the event, which would have given "intro-0".
    auto player = background->animationPlayer("scene-bgcolor");
    ASSERT_TRUE(player);
    auto spring = std::dynamic_pointer_cast<scene::SpringAnimation>(player->animation());
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->keyPath(), "contents");
    EXPECT_FALSE(spring->isRemovedOnCompletion);
    // Running for the whole settling time keeps the spring from being cut off before it rests.
    EXPECT_DOUBLE_EQ(spring->duration, spring->settlingDuration());
    // For unit mass, critical damping is twice the angular frequency: 2 * 2π / 0.8 is about 15.71,
    // and 0.95 of that is about 14.92.
    EXPECT_DOUBLE_EQ(spring->damping, 0.95 * 4 * kPi / 0.8);
    // Starts from what was shown, ends at the new colour and stays attached.
    EXPECT_EQ(background->presentationColor(), scene::Color(0, 0, 1, 1));
    loop.loop().advance(spring->duration + 0.1);
    scene::Color shown = background->presentationColor();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(shown[i], target[i], 2e-3) << i;
    EXPECT_TRUE(background->animationPlayer("scene-bgcolor"));

    // Not three numbers: nothing changes.
    for (const char* bad : {"red", "255 0"}) {
        // Each bad text gets a new stage, so that an animation or colour left by an earlier one
        // cannot hide a change.
        Stage other;
        AnimationAction broken = native("backgroundColor");
        broken.targetColor = bad;
        playOne(other, broken, "intro");
        EXPECT_FALSE(other.main->background()->hasAnimations()) << bad;
        EXPECT_EQ(other.main->background()->color, scene::Color(0, 0, 0, 1)) << bad;
    }
}

TEST(NativeAnimations, LightIntensityFlashesAndReturns) {
    core::ScopedRunLoop loop;
    Stage stage;
    AnimationAction action = native("lightIntensity");
    action.targetNode = "flash";
    AnimationAction prefixed = action;
    prefixed.targetNode = "^fla";  // exact names only
    stage.player(eventsWith("equals", {prefixed, action}))->play("equals");

    const auto& light = stage.flash->light;
    // The index counts skipped actions too: the prefixed one has index 0 and leaves nothing, so
    // the working one is found under "equals-1".
    EXPECT_FALSE(light->animationPlayer("equals-0"));
    auto player = light->animationPlayer("equals-1");
    ASSERT_TRUE(player);
    auto spring = std::dynamic_pointer_cast<scene::SpringAnimation>(player->animation());
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->keyPath(), "intensity");
    EXPECT_TRUE(spring->autoreverses);
    EXPECT_DOUBLE_EQ(spring->duration, spring->settlingDuration());
    // For unit mass, stiffness is the square of the angular frequency: 2π / 0.3 is about 20.94,
    // which gives about 438.6.
    EXPECT_DOUBLE_EQ(spring->stiffness, (2 * kPi / 0.3) * (2 * kPi / 0.3));
    // Unlike the colour and opacity effects, the flash leaves the model at 800. Only the shown
    // value drops to 0, climbs to 300 and comes back.
    EXPECT_EQ(light->intensity, 800);
    EXPECT_NEAR(light->presentation().intensity, 0, 1e-3);
    // The duration covers one direction only, so after it the light is at its peak of 300.
    loop.loop().advance(spring->duration);
    EXPECT_NEAR(light->presentation().intensity, 300, 1);
    // The way back takes a second duration; the extra 0.1 carries the loop past the end, where the
    // animation is removed.
    loop.loop().advance(spring->duration + 0.1);
    EXPECT_FALSE(light->animationPlayer("equals-1"));
    // With the animation gone the shown value falls back to the model, which is why the model must
    // not be changed by the flash.
    EXPECT_EQ(light->presentation().intensity, 800);
}

TEST(NativeAnimations, OpacitySpringsFromTheShownValue) {
    core::ScopedRunLoop loop;
    Stage stage;
    stage.spark->setOpacity(0.8f);
    AnimationAction action = native("opacity");
    action.targetNode = "spark";
    action.targetOpacity = 0.2;
    playOne(stage, action);
    // The model holds the target as soon as the action has run, so the value is right once the
    // spring has gone; only the presentation still starts at 0.8.
    EXPECT_FLOAT_EQ(stage.spark->opacity(), 0.2f);
    auto player = stage.spark->animationPlayer("equals-0");
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(stage.spark->presentation().opacity, 0.8f);
    loop.loop().advance(player->animation()->duration + 0.1);
    EXPECT_NEAR(stage.spark->presentation().opacity, 0.2f, 1e-3);

    // Without a target opacity, or with a prefix, nothing happens.
    Stage other;
    AnimationAction noValue = native("opacity");
    noValue.targetNode = "spark";
    // The copy has a valid target opacity, so its "^" prefix is the only thing that can stop it.
    AnimationAction prefixed = action;
    prefixed.targetNode = "^spark";
    other.player(eventsWith("equals", {noValue, prefixed}))->play("equals");
    EXPECT_FALSE(other.spark->hasAnimations());
    EXPECT_FLOAT_EQ(other.spark->opacity(), 1.0f);
}

TEST(NativeAnimations, StatusBarStyle) {
    core::ScopedRunLoop loop;
    struct Case {
        std::optional<std::string> value;
        std::vector<ui::StatusBarStyle> styles;
        bool logsError;
    } cases[] = {
        {"dark", {ui::StatusBarStyle::darkContent}, false},
        {"light", {ui::StatusBarStyle::lightContent}, false},
        {"Dark", {}, true},
        {std::nullopt, {}, false},
    };
    for (const Case& c : cases) {
        Stage stage;
        AnimationAction action = native("statusBarStyle");
        // An absent value and an unknown one are told apart: the first is passed over in silence,
        // the second logs an error. The match is case-sensitive, so "Dark" is unknown.
        action.statusBarStyle = c.value;
        // One capture for each case, or the error logged for "Dark" would still be found in the
        // case after it.
        core::LogCapture capture;
        playOne(stage, action);
        EXPECT_EQ(stage.view->styles, c.styles) << c.value.value_or("(none)");
        EXPECT_EQ(capture.contains("animation", LogLevel::error, "Unknown statusBarStyle value"),
                  c.logsError);
    }

    // No callback set, or the view gone: nothing happens.
    Stage stage;
    AnimationAction action = native("statusBarStyle");
    action.statusBarStyle = "dark";
    // The same player is used for both plays and outlives the view. Its null primaryView at the
    // end shows that it does not keep the view alive.
    auto player = stage.player(eventsWith("equals", {action}));
    stage.view->onSetStatusBarStyle = nullptr;
    player->play("equals");
    stage.view.reset();
    player->play("equals");
    EXPECT_FALSE(player->primaryView());
}

TEST(NativeAnimations, UnknownEffectDoesNothing) {
    core::ScopedRunLoop loop;
    Stage stage;
    AnimationAction action = native("confetti");
    action.targetNode = "spark";
    core::LogCapture capture;
    playOne(stage, action);
    // The exact count matters: an unknown effect name adds no log record of its own.
    EXPECT_EQ(capture.records().size(), 3u);  // the play line and its interval
    EXPECT_FALSE(stage.spark->hasAnimations());
    EXPECT_EQ(loop.loop().pendingCount(), 0u);
}

TEST(NativeAnimations, FirstRunSpinInfinite) {
    core::ScopedRunLoop loop;
    Stage stage;
    playOne(stage, native("firstRunSpinInfinite"), "firstRunSpinInfinite");
    // The effect moves the camera back to 22 from the 20 of an untouched stage, which the two
    // failing cases below rely on.
    EXPECT_FLOAT_EQ(stage.camera->position().z, 22.0f);
    EXPECT_FLOAT_EQ(stage.camera->position().y, 2.0f);
    auto player = stage.content->animationPlayer("introSpin");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->animation()->repeatCount, scene::kRepeatForever);
    EXPECT_EQ(player->animation()->duration, 6.0);
    // One turn takes 6 seconds at constant speed, so 1.5 seconds make a quarter turn, π/2.
    loop.loop().advance(1.5);
    EXPECT_NEAR(stage.content->presentation().eulerAngles().y, kPi / 2, 1e-5);
    loop.loop().advance(60);
    EXPECT_TRUE(stage.content->animationPlayer("introSpin"));

    // Without the camera container: logged, nothing moves.
    Stage noCamera;
    // The stage still holds the detached node, so its position can be read afterwards to show that
    // it did not move.
    noCamera.camera->removeFromParentNode();
    core::LogCapture capture;
    playOne(noCamera, native("firstRunSpinInfinite"), "firstRunSpinInfinite");
    EXPECT_EQ(capture.messages("general", LogLevel::error),
              std::vector<std::string>{"Missing cameraContainer node for intro animation"});
    // The rotating content is present here, yet it does not spin: the effect needs both nodes
    // before it starts anything.
    EXPECT_FALSE(noCamera.content->hasAnimations());
    EXPECT_FLOAT_EQ(noCamera.camera->position().z, 20.0f);

    // Without the rotating content: nothing at all, the camera stays.
    Stage noContent;
    noContent.content->removeFromParentNode();
    playOne(noContent, native("firstRunSpinInfinite"), "firstRunSpinInfinite");
    EXPECT_FALSE(noContent.content->hasAnimations());
    EXPECT_FLOAT_EQ(noContent.camera->position().z, 20.0f);
}

TEST(NativeAnimations, SpinEndTurnsToTheNextWholeTurn) {
    // An angle already on a whole turn gets another full one: 0 goes to 2π. Negative angles end at
    // 0 even from more than a turn away, so -7 does not stop at -2π.
    struct Case {
        double current;
        double angle;
    } cases[] = {
        {1.0, 2 * kPi}, {0.0, 2 * kPi}, {2 * kPi - 0.001, 2 * kPi},
        {7.0, 4 * kPi}, {-1.0, 0.0},    {-7.0, 0.0},
    };
    for (const Case& c : cases) {
        auto end = NativeAnimations::spinEnd(c.current);
        EXPECT_NEAR(end.angle, c.angle, 1e-12) << c.current;
        // The turn keeps the endless spin's average speed of 360 / 6 = 60 degrees a second. From
        // 1.0 about 302.7 degrees are left, which take about 5.05 seconds.
        EXPECT_NEAR(end.duration, (c.angle - c.current) * 180 / kPi / 60, 1e-12) << c.current;
    }
    EXPECT_NEAR(NativeAnimations::spinEnd(1.0).duration, (2 * kPi - 1.0) * 180 / kPi / 60, 1e-12);
}

TEST(NativeAnimations, FirstRunCompleteEndsTheSpin) {
    core::ScopedRunLoop loop;
    Stage stage;
    // Nonzero x and z show later that the effect replaces y alone and does not write a whole new
    // rotation.
    stage.content->setEulerAngles({0.1f, 0, 0.2f});
    auto player =
        stage.player(eventsWith("firstRunSpinInfinite", {native("firstRunSpinInfinite")}));
    player->play("firstRunSpinInfinite");
    loop.loop().advance(1.5);  // a quarter turn: y = π/2

    // A second player ends the spin of the first, so the running spin must be found through the
    // node and not through the player that began it.
    auto finish = stage.player(eventsWith("firstRunComplete", {native("firstRunComplete")}));
    finish->play("firstRunComplete");
    auto final = stage.content->animationPlayer("introSpinFinal");
    ASSERT_TRUE(final);
    auto turn = std::dynamic_pointer_cast<scene::BasicAnimation>(final->animation());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->keyPath(), "eulerAngles.y");
    // The turn starts at the shown angle. The endless spin never touched the model angle, and
    // starting from that would make the content jump back.
    EXPECT_NEAR(std::get<float>(*turn->from), kPi / 2, 1e-5);
    EXPECT_NEAR(std::get<float>(*turn->to), 2 * kPi, 1e-5);
    EXPECT_NEAR(turn->duration, 270.0 / 60, 1e-4);
    // The blend lasts as long as the old spin stays attached, so one movement fades into the
    // other.
    EXPECT_EQ(turn->blendInDuration, 0.5);
    EXPECT_EQ(turn->timingFunction, scene::TimingFunction::easeOut());
    // The model angle is the target; x and z are kept.
    EXPECT_NEAR(stage.content->eulerAngles().y, 2 * kPi, 1e-5);
    EXPECT_FLOAT_EQ(stage.content->eulerAngles().x, 0.1f);
    EXPECT_FLOAT_EQ(stage.content->eulerAngles().z, 0.2f);

    // The endless spin goes half a second later.
    loop.loop().advance(0.49);
    EXPECT_TRUE(stage.content->animationPlayer("introSpin"));
    loop.loop().advance(0.01);
    EXPECT_FALSE(stage.content->animationPlayer("introSpin"));
    loop.loop().advance(turn->duration);
    EXPECT_FALSE(stage.content->animationPlayer("introSpinFinal"));
    // The finished turn has been removed; the angle holds because the model was set to the target
    // when the turn began.
    EXPECT_NEAR(stage.content->presentation().eulerAngles().y, 2 * kPi, 1e-5);
}

TEST(NativeAnimations, FirstRunCompleteFromAStandstill) {
    core::ScopedRunLoop loop;
    Stage stage;
    // No spin is attached, so the turn starts from the model's own angle of 1.0 and needs about
    // 5.05 seconds.
    stage.content->setEulerAngles({0, 1.0f, 0});
    playOne(stage, native("firstRunComplete"), "firstRunComplete");
    auto final = stage.content->animationPlayer("introSpinFinal");
    ASSERT_TRUE(final);
    EXPECT_NEAR(final->animation()->duration, (2 * kPi - 1.0) * 180 / kPi / 60, 1e-5);
    EXPECT_NEAR(stage.content->eulerAngles().y, 2 * kPi, 1e-5);

    Stage noContent;
    noContent.content->removeFromParentNode();
    playOne(noContent, native("firstRunComplete"), "firstRunComplete");
    EXPECT_FALSE(noContent.content->hasAnimations());
    EXPECT_FLOAT_EQ(noContent.content->eulerAngles().y, 0.0f);
}

}  // namespace
}  // namespace calc
