/*
 * Builds the projection matrix from the camera's fields, limiting unusable values locally without
 * changing the fields.
 */
#include "platform/scene/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace scene {

glm::mat4 Camera::projectionMatrix(float aspect) const {
    aspect = aspect > 0 ? aspect : 1.0f;
    float zn = std::max(zNear, 1e-4f);
    // Keeps far beyond near so the depth range is never zero: near 1 and far 0.5 give 1.0001.
    float zf = std::max(zFar, zn * 1.0001f);
    if (projection == Projection::orthographic) {
        float h = orthographicScale;
        // Scale 1 at aspect 2 shows x from -2 to 2 and y from -1 to 1.
        return glm::ortho(-h * aspect, h * aspect, -h, h, zn, zf);
    }
    float fov = std::clamp(fieldOfView, 0.1f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, zn, zf);
}

}  // namespace scene
