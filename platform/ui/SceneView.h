#pragma once

// A view that shows a 3D scene through a point-of-view node with a camera. It keeps what to
// show (scene, point of view, the lighting and camera-control switches), answers questions in
// its own coordinates (projection of points, hit tests of nodes) and asks for content to be
// made ready to draw through a ScenePreparer. The pixels are the renderer's: in the display
// list the view is one ViewContentCommand covering its bounds.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/HitTest.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ViewProjection.h"
#include "platform/ui/ScenePreparer.h"
#include "platform/ui/View.h"

namespace ui {

class SceneView : public View {
public:
    SceneView() = default;
    explicit SceneView(const Rect& frame) : View(frame) {}

    const scene::ScenePtr& scene() const { return scene_; }
    void setScene(scene::ScenePtr scene) { scene_ = std::move(scene); }

    // The node whose camera the scene is seen through; none lets the view use the first node
    // with a camera in the scene, depth-first.
    const scene::NodePtr& pointOfView() const { return pointOfView_; }
    void setPointOfView(scene::NodePtr node) { pointOfView_ = std::move(node); }
    scene::NodePtr currentPointOfView() const;

    // A light added when the scene has none, and letting touches turn the camera. Both off.
    bool autoenablesDefaultLighting() const { return autoenablesDefaultLighting_; }
    void setAutoenablesDefaultLighting(bool enabled) { autoenablesDefaultLighting_ = enabled; }
    bool allowsCameraControl() const { return allowsCameraControl_; }
    void setAllowsCameraControl(bool allowed) { allowsCameraControl_ = allowed; }

    // The preparer this view uses: its own, or the process-wide one.
    std::shared_ptr<ScenePreparer> preparer() const;
    void setPreparer(std::shared_ptr<ScenePreparer> preparer) { preparer_ = std::move(preparer); }
    // Makes nodes or a whole scene ready to draw; `completion` runs on the run loop afterwards
    // (see ScenePreparer).
    void prepare(std::vector<scene::NodePtr> nodes, ScenePreparer::Completion completion) const;
    void prepare(scene::ScenePtr scene, ScenePreparer::Completion completion) const;

    // Projection through the point of view into the bounds, with presentation values now; none
    // without a camera or with empty bounds.
    std::optional<scene::ViewProjection> viewProjection() const;
    // World point -> (x, y) in this view's points and depth z (0 near, 1 far), and back. Without
    // a projection both answer the zero vector.
    glm::vec3 projectPoint(const glm::vec3& world) const;
    glm::vec3 unprojectPoint(const glm::vec3& viewPoint) const;

    // The nodes under `point` (this view's coordinates), tested by their bounding boxes. Empty
    // without a scene or a projection.
    using View::hitTest;
    std::vector<scene::HitTestResult> hitTest(Point point,
                                              const scene::HitTestOptions& options) const;

    void drawContent(DisplayContext& context) const override;

private:
    scene::ScenePtr scene_;
    scene::NodePtr pointOfView_;
    bool autoenablesDefaultLighting_ = false;
    bool allowsCameraControl_ = false;
    std::shared_ptr<ScenePreparer> preparer_;
};

}  // namespace ui
