#pragma once

// Projection through a camera node into a viewport, and back: what a scene view uses to turn
// world points into view points with depth (x, y in points from the viewport's top left, y
// down; z 0 at the near plane and 1 at the far plane) and view points into world points and
// rays. Built from the camera node's presentation values at one moment.

#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/SceneTypes.h"

namespace scene {

class Node;

struct Ray {
    glm::vec3 origin{0.0f};
    // Not normalised: origin + direction is the far-plane point.
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

class ViewProjection {
public:
    // None when `pointOfView` has no camera or the viewport is empty.
    static std::optional<ViewProjection> make(const Node& pointOfView, const Viewport& viewport);
    static std::optional<ViewProjection> make(const Node& pointOfView, const Viewport& viewport,
                                              double time);
    // From explicit matrices (world to camera, camera to clip).
    ViewProjection(const glm::mat4& view, const glm::mat4& projection, const Viewport& viewport);

    glm::vec3 projectPoint(const glm::vec3& world) const;
    glm::vec3 unprojectPoint(const glm::vec3& viewPoint) const;
    // The line of sight through a view point, from the near plane to the far plane.
    Ray ray(const glm::vec2& viewPoint) const;

    const glm::mat4& viewMatrix() const { return view_; }
    const glm::mat4& projectionMatrix() const { return projection_; }
    const Viewport& viewport() const { return viewport_; }

private:
    glm::mat4 view_;
    glm::mat4 projection_;
    glm::mat4 inverseViewProjection_;
    Viewport viewport_;
};

}  // namespace scene
