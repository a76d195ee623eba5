/*
 * Converts points between the world and a viewport, with matrices taken from a camera node at one
 * moment. projectPoint goes from world through clip space and normalised device coordinates to the
 * viewport; unprojectPoint retraces that path with an inverse computed once in the constructor,
 * and ray calls it twice. The matrices are copies, so a camera that moves needs a new make.
 */
#include "platform/scene/ViewProjection.h"

#include "platform/core/RunLoop.h"
#include "platform/scene/Node.h"

namespace scene {

std::optional<ViewProjection> ViewProjection::make(const Node& pointOfView,
                                                   const Viewport& viewport) {
    return make(pointOfView, viewport, core::RunLoop::main().now());
}

std::optional<ViewProjection> ViewProjection::make(const Node& pointOfView,
                                                   const Viewport& viewport, double time) {
    // The negated tests reject NaN as well as zero, which keeps the aspect ratio and the divisions
    // in unprojectPoint defined.
    if (!pointOfView.camera || !(viewport.width > 0) || !(viewport.height > 0)) {
        return std::nullopt;
    }
    // The node's transform takes camera space to world space; the view matrix is the opposite.
    glm::mat4 view = glm::inverse(pointOfView.presentationWorldTransform(time));
    glm::mat4 projection = pointOfView.camera->projectionMatrix(viewport.width / viewport.height);
    return ViewProjection(view, projection, viewport);
}

ViewProjection::ViewProjection(const glm::mat4& view, const glm::mat4& projection,
                               const Viewport& viewport)
    : view_(view),
      projection_(projection),
      inverseViewProjection_(glm::inverse(projection * view)),
      viewport_(viewport) {}

glm::vec3 ViewProjection::projectPoint(const glm::vec3& world) const {
    glm::vec4 clip = projection_ * view_ * glm::vec4(world, 1.0f);
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // y is flipped because it points up in device coordinates. In an 800 by 600 viewport at (0,
    // 0), device (0.5, 0.5) lands at (600, 150).
    return {viewport_.x + (ndc.x + 1.0f) * 0.5f * viewport_.width,
            viewport_.y + (1.0f - ndc.y) * 0.5f * viewport_.height, (ndc.z + 1.0f) * 0.5f};
}

glm::vec3 ViewProjection::unprojectPoint(const glm::vec3& p) const {
    glm::vec4 ndc{(p.x - viewport_.x) / viewport_.width * 2.0f - 1.0f,
                  1.0f - (p.y - viewport_.y) / viewport_.height * 2.0f, p.z * 2.0f - 1.0f, 1.0f};
    glm::vec4 world = inverseViewProjection_ * ndc;
    // The inverse of a perspective projection leaves w different from 1, so the point needs this
    // division.
    return glm::vec3(world) / world.w;
}

Ray ViewProjection::ray(const glm::vec2& viewPoint) const {
    glm::vec3 nearPoint = unprojectPoint(glm::vec3(viewPoint, 0.0f));
    glm::vec3 farPoint = unprojectPoint(glm::vec3(viewPoint, 1.0f));
    return {nearPoint, farPoint - nearPoint};
}

}  // namespace scene
