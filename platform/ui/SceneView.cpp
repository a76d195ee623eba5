/*
 * Answers geometry questions about a 3D scene and forwards preparation requests. Projection,
 * unprojection and hit tests all go through viewProjection(), which is built anew on each call
 * from the current point of view and bounds, so no cached projection can go stale.
 */
#include "platform/ui/SceneView.h"

#include "platform/ui/DisplayContext.h"

namespace ui {

scene::NodePtr SceneView::currentPointOfView() const {
    if (pointOfView_) return pointOfView_;
    if (!scene_) return nullptr;
    const scene::NodePtr& root = scene_->rootNode();
    // The root's own camera wins; its descendants are searched only when it has none.
    if (root->camera) return root;
    auto cameras = root->childNodes([](const scene::Node& node) { return node.camera != nullptr; });
    return cameras.empty() ? nullptr : cameras.front();
}

std::shared_ptr<ScenePreparer> SceneView::preparer() const {
    // Looked up at each request, so a shared preparer installed later is picked up by views
    // without their own.
    return preparer_ ? preparer_ : ScenePreparer::shared();
}

void SceneView::prepare(std::vector<scene::NodePtr> nodes,
                        ScenePreparer::Completion completion) const {
    ScenePreparation preparation;
    preparation.nodes = std::move(nodes);
    preparer()->prepare(preparation, std::move(completion));
}

void SceneView::prepare(scene::ScenePtr scene, ScenePreparer::Completion completion) const {
    ScenePreparation preparation;
    // A null scene still makes a request, with nothing in it, so the completion is handed on to
    // the preparer.
    if (scene) preparation.scenes.push_back(std::move(scene));
    preparer()->prepare(preparation, std::move(completion));
}

std::optional<scene::ViewProjection> SceneView::viewProjection() const {
    auto pointOfView = currentPointOfView();
    if (!pointOfView) return std::nullopt;
    Rect b = bounds();
    // The bounds' origin is passed along with the size, which keeps projected points in this
    // view's coordinates even when the origin is not zero.
    scene::Viewport viewport{static_cast<float>(b.minX()), static_cast<float>(b.minY()),
                             static_cast<float>(b.width()), static_cast<float>(b.height())};
    return scene::ViewProjection::make(*pointOfView, viewport);
}

glm::vec3 SceneView::projectPoint(const glm::vec3& world) const {
    auto projection = viewProjection();
    // The zero vector can also be a real result; callers that must tell the two apart can check
    // viewProjection().
    return projection ? projection->projectPoint(world) : glm::vec3(0.0f);
}

glm::vec3 SceneView::unprojectPoint(const glm::vec3& viewPoint) const {
    auto projection = viewProjection();
    return projection ? projection->unprojectPoint(viewPoint) : glm::vec3(0.0f);
}

std::vector<scene::HitTestResult> SceneView::hitTest(Point point,
                                                     const scene::HitTestOptions& options) const {
    // Checked separately from the projection, because an explicit point of view can give a
    // projection without any scene.
    if (!scene_) return {};
    auto projection = viewProjection();
    if (!projection) return {};
    glm::vec2 viewPoint{static_cast<float>(point.x), static_cast<float>(point.y)};
    return scene::hitTest(scene_->rootNode(), *projection, viewPoint, options);
}

void SceneView::drawContent(DisplayContext& context) const {
    context.drawViewContent(*this, bounds());
}

}  // namespace ui
