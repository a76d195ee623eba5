#pragma once

// A camera attached to a node: perspective (vertical field of view in degrees) or orthographic
// (half the visible height in scene units), with near and far planes. The node places it; it
// looks down the node's -z axis with +y up.

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace scene {

enum class Projection { perspective, orthographic };

struct Camera {
    std::string name;
    Projection projection = Projection::perspective;
    float fieldOfView = 60.0f;
    float orthographicScale = 1.0f;
    float zNear = 1.0f;
    float zFar = 100.0f;

    static std::shared_ptr<Camera> make() { return std::make_shared<Camera>(); }
    // Clip-space projection for a viewport of `aspect` (width / height), depth -1...1.
    glm::mat4 projectionMatrix(float aspect) const;
};
using CameraPtr = std::shared_ptr<Camera>;

}  // namespace scene
