#pragma once

// Turns the stage while the user drags it: a drag's translation tilts the theme's rotating
// content about x (vertical drags) and y (horizontal drags), damped and limited, and springs it
// back to where it was when the drag began. It also shakes a view sideways (the keypad's
// refusal). Setting rotatingContent and initialOrientation when a drag begins is the caller's
// job (the default application state).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Node.h"
#include "platform/ui/View.h"

namespace calc {

class CameraController {
public:
    // Drags beyond these many points are damped logarithmically, then clamped.
    static constexpr double kDampingStartY = 100;
    static constexpr double kMaxTranslationY = 230;
    static constexpr double kDampingStartX = 200;
    static constexpr double kMaxTranslationX = 150;
    // Degrees of tilt per point of (damped) drag.
    static constexpr double kDegreesPerPoint = 0.1;
    static constexpr const char* kOrientationKey = "orientation";
    static constexpr const char* kShakeKey = "position";
    static constexpr double kShakeDuration = 0.07;
    static constexpr double kShakeDistance = 5;

    // The orientation to spring back to; zero when the drag began without a node.
    glm::quat initialOrientation{0.0f, 0.0f, 0.0f, 0.0f};
    scene::NodePtr rotatingContent;

    // The tilt for a drag translation (tx horizontal, ty vertical, in points): Euler angles in
    // radians (x from ty, y from tx).
    static glm::vec3 angles(double tx, double ty);
    // Sets rotatingContent's Euler angles for the drag.
    void rotate(double tx, double ty);
    // A spring of the orientation back to initialOrientation.
    void springBack();
    // A short horizontal shake of `view` (5 points either way, twice).
    static void shake(ui::View& view);
};

}  // namespace calc
