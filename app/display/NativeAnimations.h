#pragma once

// The built-in effects an action names with "nativeAnimation": the status bar style, removing
// every animation from the targets, a background colour change, a light flash, an opacity
// change, and the first run's endless spin and its end. Each effect looks up what it needs in
// the player's scenes and does nothing when it is missing; choosing which action runs which
// effect is the player's job (Animation).

#include <optional>
#include <string>
#include <string_view>

#include "app/display/AnimationConfig.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneTypes.h"

namespace calc {

class Animation;

class NativeAnimations {
public:
    // Keys of the animations the effects store under fixed names.
    static constexpr const char* kBackgroundColorKey = "scene-bgcolor";
    static constexpr const char* kIntroSpinKey = "introSpin";
    static constexpr const char* kIntroSpinFinalKey = "introSpinFinal";
    // The spin's turn time, the ending's turning speed and blend-in, and how long after the
    // ending starts the endless spin is taken off.
    static constexpr double kIntroSpinDuration = 6.0;
    static constexpr double kSpinEndDegreesPerSecond = 60.0;
    static constexpr double kSpinEndBlendIn = 0.5;
    static constexpr double kIntroSpinRemovalDelay = 0.5;
    // The flash's peak light intensity and how far the camera moves back for the spin.
    static constexpr float kFlashIntensity = 300.0f;
    static constexpr float kSpinCameraDistanceFactor = 1.1f;

    // Runs the effect `action.nativeAnimation` for an action of `player` stored under `key`;
    // an unknown name does nothing.
    static void run(const Animation& player, const AnimationAction& action, const std::string& key);

    static void statusBarStyle(const Animation& player, const AnimationAction& action);
    static void removeAllAnimations(const Animation& player, const AnimationAction& action);
    static void backgroundColor(const Animation& player, const AnimationAction& action);
    static void lightIntensity(const Animation& player, const AnimationAction& action,
                               const std::string& key);
    static void opacity(const Animation& player, const AnimationAction& action,
                        const std::string& key);
    static void firstRunSpinInfinite(const Animation& player);
    static void firstRunComplete(const Animation& player);

    // "targetColor": at least three numbers separated by spaces, the first three red, green and
    // blue, each divided by 255 when above 1; alpha 1. None when one of them is not a number or
    // there are fewer than three.
    static std::optional<scene::Color> parseTargetColor(std::string_view text);

    // Where the spin ends from the displayed angle y: the next whole turn, reached at 60 degrees
    // per second.
    struct SpinEnd {
        double angle = 0;
        double duration = 0;
    };
    static SpinEnd spinEnd(double currentAngle);
};

}  // namespace calc
