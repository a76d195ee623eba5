/*
 * Converts drag distances into a tilt of the rotating content and animates it back on release.
 * rotate() applies angles() directly, and springBack() returns to initialOrientation, so the
 * caller must set that and rotatingContent first; without a node both do nothing.
 */
#include "app/display/CameraController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "keystone/AnimationUtils.h"

namespace calc {
namespace {

// Beyond `start` the drag counts logarithmically: 10 × start counts as 2 × start.
double damped(double t, double start, double limit) {
    // The sign is kept: with a start of 100, a drag of -200 becomes -(log10(2) + 1) × 100, about
    // -130, which is a tilt of about -13 degrees.
    double magnitude = std::fabs(t);
    if (magnitude > start) {
        t = std::copysign(start * (std::log10(magnitude / start) + 1), t);
    }
    return std::clamp(t, -limit, limit);
}

}  // namespace

glm::vec3 CameraController::angles(double tx, double ty) {
    ty = damped(ty, kDampingStartY, kMaxTranslationY);
    tx = damped(tx, kDampingStartX, kMaxTranslationX);
    constexpr double kRadiansPerPoint = std::numbers::pi / 180 * kDegreesPerPoint;
    return {static_cast<float>(ty * kRadiansPerPoint), static_cast<float>(tx * kRadiansPerPoint),
            0.0f};
}

void CameraController::rotate(double tx, double ty) {
    if (!rotatingContent) return;
    rotatingContent->setEulerAngles(angles(tx, ty));
}

void CameraController::springBack() {
    if (!rotatingContent) return;
    auto spring = keystone::AnimationUtils::springAnimation(kOrientationKey, 0.95, 0.3, 0);
    // Starting from the presented orientation avoids a jump if the node is still moving.
    spring->from = rotatingContent->presentation().orientation();
    spring->to = initialOrientation;
    spring->duration = spring->settlingDuration();
    rotatingContent->addAnimation(spring, kOrientationKey);
    rotatingContent->setOrientation(initialOrientation);
}

void CameraController::shake(ui::View& view) {
    ui::Point center = view.center();
    auto animation =
        ui::LayerAnimation::basic(kShakeKey, {center.x - kShakeDistance, center.y},
                                  {center.x + kShakeDistance, center.y}, kShakeDuration);
    // Each pass runs forth and back, so two repeats take 4 × 0.07 = 0.28 seconds.
    animation.repeatCount = 2;
    animation.autoreverses = true;
    view.addAnimation(std::move(animation), kShakeKey);
}

}  // namespace calc
