/*
 * Checks how world points map to a 400 by 300 viewport and back, and which nodes a viewport point
 * hits. The fixture puts a perspective camera at z = 10 looking towards the origin; tests add
 * boxes or change the camera, then compare against numbers worked out by hand. Projected points
 * are often fed back in as the points to hit, so those checks depend on the projection being right
 * as well. Time moves only when a test advances the run loop.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/RunLoop.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Scene.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace scene {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Viewport kViewport{0, 0, 400, 300};

class ViewTest : public ::testing::Test {
protected:
    // Declared first, so the loop exists before the scene and its nodes are made and is destroyed
    // after them.
    core::ScopedRunLoop scoped;
    ScenePtr scene = Scene::make();
    NodePtr cameraNode = Node::make("camera");

    void SetUp() override {
        cameraNode->camera = Camera::make();
        cameraNode->camera->fieldOfView = 60;
        cameraNode->camera->zNear = 0.1f;
        cameraNode->camera->zFar = 100;
        cameraNode->setPosition({0, 0, 10});
        scene->rootNode()->addChildNode(cameraNode);
    }
    // Built anew on each call from the camera as it stands, so a test that moves the camera has to
    // call it again. The result is dereferenced unchecked: the node must have a camera and the
    // viewport must be one that make accepts.
    ViewProjection view() const { return *ViewProjection::make(*cameraNode, kViewport); }

    // The position is relative to the parent, or to the root node when the parent is null. The box
    // reaches 1 unit each way from its centre.
    NodePtr addBox(const std::string& name, const glm::vec3& position,
                   const NodePtr& parent = nullptr) {
        auto n = Node::make(name);
        n->geometry = test::makeBox(1.0f);
        n->setPosition(position);
        (parent ? parent : scene->rootNode())->addChildNode(n);
        return n;
    }
    // Keeps the order hitTest returns, so comparing with a list checks the order as well as the
    // names.
    std::vector<std::string> hitNames(glm::vec2 point, HitTestOptions options = {}) {
        std::vector<std::string> out;
        for (const auto& hit : hitTest(scene->rootNode(), view(), point, options)) {
            out.push_back(hit.node->name());
        }
        return out;
    }
};

TEST_F(ViewTest, ProjectsTheLineOfSightToTheViewportCentre) {
    auto v = view();
    glm::vec3 p = v.projectPoint({0, 0, 0});
    EXPECT_NEAR(p.x, 200, 1e-3);
    EXPECT_NEAR(p.y, 150, 1e-3);
    // Distance 10 lies between zNear 0.1 and zFar 100, so the depth is strictly inside 0 to 1.
    EXPECT_GT(p.z, 0);
    EXPECT_LT(p.z, 1);
    // The top edge of a 60 degree view at distance 10 is tan(30 degrees) * 10 above the axis.
    glm::vec3 top = v.projectPoint({0, std::tan(kPi / 6) * 10, 0});
    EXPECT_NEAR(top.y, 0, 1e-2);
    // y grows downwards and x to the right.
    EXPECT_GT(v.projectPoint({1, -1, 0}).x, 200);
    // At distance 10 one unit is 150 / 5.77, about 26 pixels, so this point lands near (226, 176).
    EXPECT_GT(v.projectPoint({1, -1, 0}).y, 150);
    // A node without a camera, or a viewport of zero width, gives no projection.
    EXPECT_FALSE(ViewProjection::make(*Node::make(), kViewport));
    EXPECT_FALSE(ViewProjection::make(*cameraNode, Viewport{0, 0, 0, 10}));
}

TEST_F(ViewTest, UnprojectUndoesProject) {
    // Turned and moved off the axis, so the round trip has to undo the camera's rotation and
    // position too.
    cameraNode->setEulerAngles({-0.3f, 0.4f, 0});
    cameraNode->setPosition({2, 3, 12});
    auto v = view();
    const glm::vec3 points[] = {{0, 0, 0}, {1, 2, -3}, {-4, 0.5f, 1}, {0.1f, -2, 5}};
    for (const auto& world : points) {
        glm::vec3 back = v.unprojectPoint(v.projectPoint(world));
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
        EXPECT_NEAR(back.z, world.z, 1e-3);
    }
    // Measuring the stage as the primary view does: unproject screen corners at the origin's depth.
    float depth = v.projectPoint({0, 0, 0}).z;
    glm::vec3 left = v.unprojectPoint({0, 0, depth});
    EXPECT_NEAR(v.projectPoint(left).x, 0, 1e-2);
    // Orthographic cameras project without perspective.
    cameraNode->camera->projection = Projection::orthographic;
    // The scale is half the visible height: y = 5 lands on the top edge at z = 0 and at z = -20
    // alike.
    cameraNode->camera->orthographicScale = 5;
    cameraNode->setEulerAngles({0, 0, 0});
    cameraNode->setPosition({0, 0, 10});
    auto o = view();
    EXPECT_NEAR(o.projectPoint({0, 5, 0}).y, 0, 1e-3);
    EXPECT_NEAR(o.projectPoint({0, 5, -20}).y, 0, 1e-3);
}

TEST_F(ViewTest, HitTestsOrientedBoxesNearestFirst) {
    addBox("near", {0, 0, 2});
    addBox("far", {0, 0, -4});
    addBox("aside", {5, 0, 0});
    EXPECT_EQ(hitNames({200, 150}), std::vector<std::string>{"near"});
    EXPECT_EQ(hitNames({200, 150}, {nullptr, true, HitTestSearchMode::all}),
              (std::vector<std::string>{"near", "far"}));
    EXPECT_EQ(hitNames({200, 150}, {nullptr, true, HitTestSearchMode::any}).size(), 1u);
    EXPECT_TRUE(hitNames({5, 5}).empty());
    auto hits = hitTest(scene->rootNode(), view(), {200, 150});
    ASSERT_EQ(hits.size(), 1u);
    // The front face of the near box, at z = 3.
    EXPECT_NEAR(hits[0].worldCoordinates.z, 3, 1e-3);
    EXPECT_NEAR(hits[0].localCoordinates.z, 1, 1e-3);
    // Distance counts from the near plane, not from the camera: 10 - 3 - 0.1 = 6.9.
    EXPECT_NEAR(hits[0].distance, 10 - 3 - 0.1f, 1e-3);
}

TEST_F(ViewTest, HitTestsFollowTransformsHiddenNodesAndTheRootOption) {
    auto holder = Node::make("holder");
    scene->rootNode()->addChildNode(holder);
    auto box = addBox("box", {0, 0, 0}, holder);
    // Turned 45 degrees about z and narrowed: a point near the axis-aligned corner misses.
    box->setEulerAngles({0, 0, kPi / 4});
    // Half a side is now 0.2, and the turned corners reach 0.2 * sqrt(2) = 0.283 along x and y.
    // The point (0.18, 0.18) is 0.255 from the centre towards a flat side, beyond 0.2, and misses;
    // (0, 0.27) is inside a corner and hits.
    box->setScale({0.2f, 0.2f, 0.2f});
    auto v = view();
    glm::vec3 corner = v.projectPoint({0.18f, 0.18f, 0.2f});
    glm::vec3 tip = v.projectPoint({0, 0.27f, 0.2f});
    EXPECT_TRUE(hitNames({corner.x, corner.y}).empty());
    EXPECT_EQ(hitNames({tip.x, tip.y}), std::vector<std::string>{"box"});

    // Animated positions count: hit tests see what is drawn.
    auto slide = BasicAnimation::make("position.x");
    // Equal ends hold the drawn x at 3 for the whole 10 seconds, while the node's own position
    // stays at 0.
    slide->from = 3.0f;
    slide->to = 3.0f;
    slide->duration = 10;
    holder->addAnimation(slide, "slide");
    scoped.loop().advance(1);
    glm::vec3 moved = v.projectPoint({3, 0, 0});
    EXPECT_EQ(hitNames({moved.x, moved.y}), std::vector<std::string>{"box"});
    EXPECT_TRUE(hitNames({200, 150}).empty());

    // The box itself is not hidden; it disappears through its parent.
    holder->setHidden(true);
    EXPECT_TRUE(hitNames({moved.x, moved.y}).empty());
    EXPECT_EQ(hitNames({moved.x, moved.y}, {nullptr, false, HitTestSearchMode::closest}),
              std::vector<std::string>{"box"});
    // Searching below a hidden node finds nothing either.
    EXPECT_TRUE(hitNames({moved.x, moved.y}, {box, true, HitTestSearchMode::any}).empty());
    holder->setHidden(false);

    auto other = addBox("other", {0, 0, 3});
    glm::vec3 otherCentre = v.projectPoint({0, 0, 3});
    EXPECT_EQ(hitNames({otherCentre.x, otherCentre.y}), std::vector<std::string>{"other"});
    // With holder as the root only its subtree is searched, so "other" is not found even at its
    // own centre.
    EXPECT_TRUE(
        hitNames({otherCentre.x, otherCentre.y}, {holder, true, HitTestSearchMode::any}).empty());
    EXPECT_EQ(hitNames({moved.x, moved.y}, {holder, true, HitTestSearchMode::any}),
              std::vector<std::string>{"box"});
}

}  // namespace
}  // namespace scene
