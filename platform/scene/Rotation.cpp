#include "platform/scene/Rotation.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

namespace scene {

glm::quat quatFromEuler(const glm::vec3& e) {
    // Roll first, then yaw, then pitch: R = Rx * Ry * Rz.
    return glm::angleAxis(e.x, glm::vec3(1, 0, 0)) * glm::angleAxis(e.y, glm::vec3(0, 1, 0)) *
           glm::angleAxis(e.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    glm::vec3 e{0.0f};
    glm::extractEulerAngleXYZ(glm::mat4_cast(glm::normalize(q)), e.x, e.y, e.z);
    return e;
}

}  // namespace scene
