/*
 * Checks how a drag tilts the stage node, how the tilt springs back and how a view shakes.
 * rotate() sets the node's angles directly from the drag distance. springBack() and shake()
 * instead add animations to what is shown, so those tests read the model value and the shown or
 * animated value separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/display/CameraController.h"
#include "platform/core/RunLoop.h"

namespace calc {
namespace {

// The nodes hold radians, while the limits are given in degrees.
double degrees(float radians) {
    return radians * 180.0 / std::numbers::pi;
}

TEST(CameraController, DragsTiltTheStageWithinLimits) {
    struct Case {
        double tx;
        double ty;
        double xDegrees;
        double yDegrees;
    } cases[] = {
        {0, 50, 5, 0},
        {0, 100, 10, 0},
        // Beyond 100 points the vertical drag counts logarithmically.
        {0, 150, 10 * (std::log10(1.5) + 1), 0},
        {0, 1000, 20, 0},
        {0, -1000, -20, 0},
        // ...and never tilts more than 23 degrees.
        {0, 1e9, 23, 0},
        {120, 0, 0, 12},
        // Horizontally the damping starts at 200 points, the limit is 15 degrees.
        {1000, 0, 0, 15},
        {-1000, 0, 0, -15},
        {1000, 1000, 20, 15},
    };
    // A vertical drag turns about x and a horizontal one about y, a tenth of a degree per point
    // before damping. A vertical drag of 1000 gives 10 * (log10(10) + 1) = 20 degrees.
    for (const Case& c : cases) {
        CameraController controller;
        controller.rotatingContent = scene::Node::make("rotatingContent");
        controller.rotate(c.tx, c.ty);
        glm::vec3 angles = controller.rotatingContent->eulerAngles();
        EXPECT_NEAR(degrees(angles.x), c.xDegrees, 1e-4) << c.tx << ", " << c.ty;
        EXPECT_NEAR(degrees(angles.y), c.yDegrees, 1e-4) << c.tx << ", " << c.ty;
        EXPECT_FLOAT_EQ(angles.z, 0);
    }

    // Without a node nothing happens.
    CameraController idle;
    idle.rotate(0, 1000);
    idle.springBack();
}

TEST(CameraController, SpringsBackToWhereTheDragBegan) {
    core::ScopedRunLoop runLoop;
    CameraController controller;
    auto content = scene::Node::make("rotatingContent");
    content->setEulerAngles({0.1f, 0, 0});
    controller.rotatingContent = content;
    // Has to be taken before the drag, since rotate() overwrites the node's angles and
    // springBack() returns to this value.
    controller.initialOrientation = content->orientation();

    controller.rotate(0, 1000);
    controller.springBack();
    // The model is back at once; what is shown springs there.
    EXPECT_NEAR(glm::dot(content->orientation(), controller.initialOrientation), 1, 1e-6);
    auto spring = content->animationPlayer("orientation");
    ASSERT_TRUE(spring);
    EXPECT_GT(spring->animation()->duration, 0);
    // The spring starts from the 20 degrees of the drag, which replaced the initial 0.1 radians
    // and was not added to them.
    EXPECT_NEAR(degrees(content->presentation().eulerAngles().x), 20, 1e-3);
    runLoop.loop().advance(0.1);
    const double midway = degrees(content->presentation().eulerAngles().x);
    EXPECT_LT(midway, 20);
    EXPECT_GT(midway, degrees(0.1f));
    // Together with the 0.1 s already gone, this runs past the end, where the spring is removed.
    runLoop.loop().advance(spring->animation()->duration);
    EXPECT_NEAR(content->presentation().eulerAngles().x, 0.1f, 1e-3);
    EXPECT_FALSE(content->animationPlayer("orientation"));
}

TEST(CameraController, ShakesAViewSideways) {
    core::ScopedRunLoop runLoop;
    auto keypad = std::make_shared<ui::View>(ui::Rect(20, 400, 350, 380));
    CameraController::shake(*keypad);
    const ui::LayerAnimation* shake = keypad->animation("position");
    ASSERT_NE(shake, nullptr);
    // The view's center is (20 + 350 / 2, 400 + 380 / 2) = (195, 590), so it swings 5 points to
    // either side.
    EXPECT_EQ(shake->values, (std::vector<std::vector<double>>{{190, 590}, {200, 590}}));
    EXPECT_DOUBLE_EQ(shake->duration, 0.07);
    EXPECT_DOUBLE_EQ(shake->repeatCount, 2);
    EXPECT_TRUE(shake->autoreverses);
    // The model stays put.
    EXPECT_EQ(keypad->center(), (ui::Point{195, 590}));
}

}  // namespace
}  // namespace calc
