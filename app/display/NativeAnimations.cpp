/*
 * Matches the name an action carries against a fixed list and runs that effect on the host view's
 * status bar, the scene's background, a light or a node. The background, opacity and first-run
 * ending work alike: read the value now shown, animate from it to the target, and write the target
 * into the model so that it holds afterwards. The two first-run effects are tied by kIntroSpinKey,
 * under which one stores the endless turn and the other later removes it. No state is kept here
 * between calls.
 */
#include "app/display/NativeAnimations.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/AppLog.h"
#include "app/display/Animation.h"
#include "app/display/ThemeSceneNames.h"
#include "keystone/AnimationUtils.h"
#include "platform/core/Compat.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/BasicAnimation.h"

namespace calc {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The springs of the effects: damping ratio and response (seconds), starting at rest.
struct Spring {
    double dampingRatio;
    double response;
};
constexpr Spring kBackgroundSpring{0.95, 0.8};
constexpr Spring kFlashSpring{0.95, 0.3};
constexpr Spring kOpacitySpring{0.95, 0.8};

std::shared_ptr<scene::SpringAnimation> makeSpring(std::string_view keyPath, Spring spring) {
    auto animation =
        keystone::AnimationUtils::springAnimation(keyPath, spring.dampingRatio, spring.response, 0);
    // The spring runs until it has settled, so the motion is not cut off short of its target.
    animation->duration = animation->settlingDuration();
    return animation;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = core::doubleFromChars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: the "px" left over from "12px" is refused, and so is an
    // infinite or NaN value.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

scene::NodePtr findNode(const Animation& player, std::string_view name) {
    // A player without a main scene gives null, which the effects treat like a missing node and do
    // nothing.
    if (!player.mainScene()) return nullptr;
    return player.mainScene()->rootNode()->childNode(name);
}

}  // namespace

void NativeAnimations::run(const Animation& player, const AnimationAction& action,
                           const std::string& key) {
    // The caller must have made sure that nativeAnimation is set, because it is read here without
    // a test.
    const std::string& name = *action.nativeAnimation;
    if (name == "statusBarStyle") {
        statusBarStyle(player, action);
    } else if (name == "removeAllAnimations") {
        removeAllAnimations(player, action);
    } else if (name == "backgroundColor") {
        backgroundColor(player, action);
    } else if (name == "lightIntensity") {
        lightIntensity(player, action, key);
    } else if (name == "opacity") {
        opacity(player, action, key);
    } else if (name == "firstRunSpinInfinite") {
        firstRunSpinInfinite(player);
    } else if (name == "firstRunComplete") {
        firstRunComplete(player);
    }
}

void NativeAnimations::statusBarStyle(const Animation& player, const AnimationAction& action) {
    if (!action.statusBarStyle) return;
    ui::StatusBarStyle style;
    if (*action.statusBarStyle == "dark") {
        style = ui::StatusBarStyle::darkContent;
    } else if (*action.statusBarStyle == "light") {
        style = ui::StatusBarStyle::lightContent;
    } else {
        // An unknown style returns here, so the bar keeps its look and `style` has a value
        // whenever the code below is reached.
        applog::animation().error("Unknown statusBarStyle value");
        return;
    }
    auto view = player.primaryView();
    if (view && view->onSetStatusBarStyle) view->onSetStatusBarStyle(style);
}

void NativeAnimations::removeAllAnimations(const Animation& player, const AnimationAction& action) {
    for (const auto& node : player.targetNodes(action.targetNode.value_or("")))
        node->removeAllAnimations();
}

std::optional<scene::Color> NativeAnimations::parseTargetColor(std::string_view text) {
    std::vector<double> channels;
    // Each pass skips spaces, cuts off one word and reads it. "255 128 0" gives 1, about 0.502 and
    // 0; "1 1" fails in the third pass, and whatever follows the third number is not looked at.
    while (channels.size() < 3) {
        std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        text.remove_prefix(start);
        std::size_t end = text.find(' ');
        auto value = parseNumber(text.substr(0, end));
        if (!value) return std::nullopt;
        // The choice is made for each channel alone, so "0.5 255 1" gives 0.5, 1 and 1.
        channels.push_back(*value > 1 ? *value / 255 : *value);
        // After the last word there is no space to find, and the whole rest is dropped, since
        // removing npos characters would run past the end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return scene::Color(channels[0], channels[1], channels[2], 1.0);
}

void NativeAnimations::backgroundColor(const Animation& player, const AnimationAction& action) {
    if (!action.targetColor || !player.appScene()) return;
    auto color = parseTargetColor(*action.targetColor);
    if (!color) return;
    const scene::BackgroundPtr& background = player.appScene()->background();
    auto spring = makeSpring("contents", kBackgroundSpring);
    // Starting from the displayed colour lets a change that comes in the middle of another go on
    // without a jump.
    spring->from = background->presentationColor();
    spring->to = *color;
    spring->isRemovedOnCompletion = false;
    background->addAnimation(spring, kBackgroundColorKey);
    background->color = *color;
}

void NativeAnimations::lightIntensity(const Animation& player, const AnimationAction& action,
                                      const std::string& key) {
    if (!action.targetNode) return;
    auto node = findNode(player, *action.targetNode);
    if (!node || !node->light) return;
    auto spring = makeSpring("intensity", kFlashSpring);
    // The light goes from 0 up to the peak and back again. Its own intensity is not written, so
    // the flash leaves no lasting change in the model.
    spring->from = 0.0f;
    spring->to = kFlashIntensity;
    spring->autoreverses = true;
    node->light->addAnimation(spring, key);
}

void NativeAnimations::opacity(const Animation& player, const AnimationAction& action,
                               const std::string& key) {
    if (!action.targetNode || !action.targetOpacity) return;
    auto node = findNode(player, *action.targetNode);
    if (!node) return;
    auto target = static_cast<float>(*action.targetOpacity);
    auto spring = makeSpring("opacity", kOpacitySpring);
    spring->from = node->presentation().opacity;
    spring->to = target;
    node->addAnimation(spring, key);
    // This has to follow the reading of the shown opacity above, which is where the spring starts.
    node->setOpacity(target);
}

void NativeAnimations::firstRunSpinInfinite(const Animation& player) {
    auto content = findNode(player, ThemeSceneNames::kRotatingContent);
    if (!content) return;
    auto camera = findNode(player, ThemeSceneNames::kCameraContainer);
    // The camera is checked before anything is changed, so without it the content does not start
    // to spin either.
    if (!camera) {
        applog::general().error("Missing cameraContainer node for intro animation");
        return;
    }
    glm::vec3 position = camera->position();
    position.z *= kSpinCameraDistanceFactor;
    camera->setPosition(position);

    auto spin = scene::BasicAnimation::make("eulerAngles.y");
    spin->from = 0.0f;
    // A full turn ends where it began, so the repeats join without a visible jump.
    spin->to = static_cast<float>(kTwoPi);
    spin->duration = kIntroSpinDuration;
    spin->repeatCount = scene::kRepeatForever;
    content->addAnimation(spin, kIntroSpinKey);
}

NativeAnimations::SpinEnd NativeAnimations::spinEnd(double currentAngle) {
    // Adding a turn and cutting off the fraction gives the next multiple of a turn. From 90
    // degrees the end is 360, which is 270 degrees away and takes 4.5 s; from exactly 0 it is a
    // full turn of 6 s; from -90 it is 0, after 1.5 s.
    double angle = std::trunc((currentAngle + kTwoPi) / kTwoPi) * kTwoPi;
    double degrees = (angle - currentAngle) * 180 / std::numbers::pi;
    return {angle, degrees / kSpinEndDegreesPerSecond};
}

void NativeAnimations::firstRunComplete(const Animation& player) {
    auto content = findNode(player, ThemeSceneNames::kRotatingContent);
    if (!content) return;
    // The endless spin moves only the displayed angle, so the angle has to come from the
    // presentation and not from the node itself.
    float current = content->presentation().eulerAngles().y;
    SpinEnd end = spinEnd(current);

    auto turn = scene::BasicAnimation::make("eulerAngles.y");
    turn->from = current;
    turn->to = static_cast<float>(end.angle);
    turn->duration = end.duration;
    turn->blendInDuration = kSpinEndBlendIn;
    turn->timingFunction = scene::TimingFunction::easeOut();
    content->addAnimation(turn, kIntroSpinFinalKey);

    glm::vec3 angles = content->eulerAngles();
    angles.y = static_cast<float>(end.angle);
    content->setEulerAngles(angles);

    std::weak_ptr<scene::Node> weakContent = content;
    // The endless spin stays for 0.5 s, as long as the final turn takes to blend in, so there is
    // still a moving angle to blend from. The weak pointer keeps the wait from holding on to the
    // content of a scene that has gone.
    core::RunLoop::main().asyncAfter(kIntroSpinRemovalDelay, [weakContent] {
        if (auto node = weakContent.lock()) node->removeAnimation(kIntroSpinKey);
    });
}

}  // namespace calc
