/*
 * Checks a view that shows a 3D scene inside the 2D view tree. The fixture puts a camera and a box
 * into one scene and hands it to a view placed 100 points down the window. The tests then go
 * through that view: choosing the camera, projecting points and back, finding nodes under a point,
 * passing preparation requests on, and producing a single content command for drawing. Points
 * given to the view and returned by it are in its own coordinates, not the window's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>
#include <vector>

#include "UiTestSupport.h"
#include "platform/scene/Geometry.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/SceneView.h"

namespace ui {
namespace {

using test::WindowTest;

// A unit cube's corners: enough geometry for bounding boxes and hit tests.
scene::GeometryPtr cube(float half) {
    auto geometry = scene::Geometry::make("cube");
    scene::VertexData vertices;
    // The three loops give the eight corners, each coordinate being -half or half, so cube(1)
    // spans -1 to 1 on each axis. Only positions are filled in.
    for (float x : {-half, half})
        for (float y : {-half, half})
            for (float z : {-half, half})
                vertices.positions.push_back({x, y, z});
    geometry->setVertices(std::move(vertices));
    return geometry;
}

// Keeps every request and answers when told to.
struct RecordingPreparer : ScenePreparer {
    // Both lists grow together, so completions[i] answers requests[i]. Nothing is answered until a
    // test calls the completion itself.
    std::vector<ScenePreparation> requests;
    std::vector<Completion> completions;
    void prepare(const ScenePreparation& preparation, Completion completion) override {
        requests.push_back(preparation);
        completions.push_back(std::move(completion));
    }
};

class SceneViews : public WindowTest {
protected:
    // Its centre is (200, 100) in its own coordinates but (200, 200) in the window, so a mix-up of
    // the two shows in the results.
    std::shared_ptr<SceneView> view = std::make_shared<SceneView>(Rect(0, 100, 400, 200));
    scene::ScenePtr stage = scene::Scene::make();
    scene::NodePtr camera = scene::Node::make("camera");
    scene::NodePtr box = scene::Node::make("box");

    void SetUp() override {
        window->addSubview(view);
        camera->camera = scene::Camera::make();
        // Ten units in front of the origin on the z axis, where the box sits, so the box fills the
        // middle of the view.
        camera->setPosition({0, 0, 10});
        stage->rootNode()->addChildNode(camera);
        box->geometry = cube(1);
        stage->rootNode()->addChildNode(box);
        view->setScene(stage);
    }
};

TEST_F(SceneViews, StartsWithLightingAndCameraControlOff) {
    EXPECT_FALSE(view->autoenablesDefaultLighting());
    EXPECT_FALSE(view->allowsCameraControl());
    view->setAllowsCameraControl(true);
    view->setAutoenablesDefaultLighting(true);
    EXPECT_TRUE(view->allowsCameraControl());
    EXPECT_TRUE(view->autoenablesDefaultLighting());
}

TEST_F(SceneViews, PointOfViewIsTheFirstCameraUnlessSet) {
    auto holder = scene::Node::make("holder");
    auto later = scene::Node::make("later");
    later->camera = scene::Camera::make();
    // later is nested in a node added after the fixture's camera, so the search meets camera
    // first.
    holder->addChildNode(later);
    stage->rootNode()->addChildNode(holder);
    EXPECT_EQ(view->currentPointOfView(), camera);

    view->setPointOfView(later);
    EXPECT_EQ(view->currentPointOfView(), later);

    auto empty = std::make_shared<SceneView>(Rect(0, 0, 10, 10));
    EXPECT_EQ(empty->currentPointOfView(), nullptr);
    empty->setScene(scene::Scene::make());
    EXPECT_EQ(empty->currentPointOfView(), nullptr);
    EXPECT_FALSE(empty->viewProjection().has_value());
}

TEST_F(SceneViews, ProjectsInItsOwnCoordinates) {
    // The camera looks at the origin: it lands in the middle of the view, whatever the view's
    // place in the window.
    glm::vec3 origin = view->projectPoint({0, 0, 0});
    // Half of the 400 x 200 size. Window coordinates would give y = 200 instead.
    EXPECT_NEAR(origin.x, 200, 1e-3);
    EXPECT_NEAR(origin.y, 100, 1e-3);
    // The third component is a depth between 0 and 1, which unprojectPoint needs to find the way
    // back.
    EXPECT_GT(origin.z, 0);
    EXPECT_LT(origin.z, 1);

    // Up in the world is up on screen, and unprojecting at the same depth gives the point back.
    glm::vec3 above = view->projectPoint({0, 1, 0});
    // Screen y grows downwards, so a higher point has the smaller y.
    EXPECT_LT(above.y, origin.y);
    glm::vec3 back = view->unprojectPoint(above);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);

    // Without a camera there is nothing to project through.
    view->setPointOfView(box);
    // box was set explicitly and carries no camera; the view does not fall back to the scene's
    // camera but returns zero vectors.
    EXPECT_EQ(view->projectPoint({1, 2, 3}), glm::vec3(0.0f));
    EXPECT_EQ(view->unprojectPoint({1, 2, 3}), glm::vec3(0.0f));
}

TEST_F(SceneViews, HitTestsNodesUnderAPoint) {
    auto hits = view->hitTest({200, 100}, {});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, box);
    // The ray from z = 10 meets the near face of the box first, at z = 1.
    EXPECT_NEAR(hits[0].worldCoordinates.z, 1, 1e-4);

    EXPECT_TRUE(view->hitTest({10, 10}, {}).empty());

    // A search below another node does not see the box.
    scene::HitTestOptions options;
    options.rootNode = camera;
    EXPECT_TRUE(view->hitTest({200, 100}, options).empty());

    // Hidden nodes are skipped unless asked otherwise.
    box->setHidden(true);
    EXPECT_TRUE(view->hitTest({200, 100}, {}).empty());
    // Clears rootNode as well; otherwise the search would still start at camera and miss the box.
    options = {};
    options.ignoresHiddenNodes = false;
    EXPECT_EQ(view->hitTest({200, 100}, options).size(), 1u);

    view->setScene(nullptr);
    EXPECT_TRUE(view->hitTest({200, 100}, options).empty());
}

TEST_F(SceneViews, DefaultPreparationCompletesOnALaterTurn) {
    int calls = 0;
    bool success = false;
    view->prepare(stage, [&](bool ok) {
        ++calls;
        success = ok;
    });
    view->prepare(std::vector<scene::NodePtr>{box}, [&](bool) { ++calls; });
    // Neither callback may run inside prepare; both wait until the loop runs its due work.
    EXPECT_EQ(calls, 0);
    loop().runDue();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(success);
}

TEST_F(SceneViews, PreparationGoesToTheViewsOrTheSharedPreparer) {
    auto shared = std::make_shared<RecordingPreparer>();
    ScopedScenePreparer installed(shared);
    int calls = 0;
    view->prepare(stage, [&](bool) { ++calls; });
    // ASSERT rather than EXPECT, because the lines below index into the lists.
    ASSERT_EQ(shared->requests.size(), 1u);
    EXPECT_EQ(shared->requests[0].scenes, std::vector<scene::ScenePtr>{stage});
    EXPECT_TRUE(shared->requests[0].nodes.empty());
    // Answering the recorded completion reaches the caller's callback at once, without a turn of
    // the loop.
    shared->completions[0](true);
    EXPECT_EQ(calls, 1);

    auto own = std::make_shared<RecordingPreparer>();
    // The view's own preparer takes precedence while the shared one is still installed, so the
    // shared count stays at 1.
    view->setPreparer(own);
    view->prepare(std::vector<scene::NodePtr>{box, camera}, [&](bool) { ++calls; });
    EXPECT_EQ(shared->requests.size(), 1u);
    ASSERT_EQ(own->requests.size(), 1u);
    EXPECT_EQ(own->requests[0].nodes, (std::vector<scene::NodePtr>{box, camera}));
    EXPECT_TRUE(own->requests[0].scenes.empty());
}

TEST_F(SceneViews, DrawsAsOneContentCommand) {
    view->setAlpha(0.5);
    DisplayList list = buildDisplayList(*window, 3);
    std::vector<ViewContentCommand> contents;
    for (const auto& command : list.commands) {
        // Commands are variants; get_if yields null for the other kinds, which are skipped.
        if (auto content = std::get_if<ViewContentCommand>(&command)) contents.push_back(*content);
    }
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].view, view.get());
    // The rectangle is in the view's own coordinates and starts at zero; the position in the
    // window is carried by the transform alone.
    EXPECT_EQ(contents[0].rect, Rect(0, 0, 400, 200));
    EXPECT_FLOAT_EQ(contents[0].alpha, 0.5f);
    // Its transform puts the view's origin where the view is in the window.
    Point origin = contents[0].transform.apply({0, 0});
    // The view's frame starts at (0, 100). The 3 given to buildDisplayList does not multiply these
    // values, or y would be 300.
    EXPECT_NEAR(origin.x, 0, 1e-9);
    EXPECT_NEAR(origin.y, 100, 1e-9);
}

}  // namespace
}  // namespace ui
