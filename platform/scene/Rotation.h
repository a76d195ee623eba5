#pragma once

// A node's rotation, kept in the form it was last given: Euler angles stay as set (so a turn of
// 2π reads back as 2π, not 0), a quaternion stays a quaternion. Euler angles are pitch (x), yaw
// (y) and roll (z), applied roll first, then yaw, then pitch.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scene {

glm::quat quatFromEuler(const glm::vec3& eulerAngles);
glm::vec3 eulerFromQuat(const glm::quat& orientation);

class Rotation {
public:
    Rotation() = default;
    static Rotation fromEuler(const glm::vec3& angles) {
        Rotation r;
        r.euler_ = angles;
        r.isEuler_ = true;
        return r;
    }
    static Rotation fromQuat(const glm::quat& q) {
        Rotation r;
        r.quat_ = q;
        r.isEuler_ = false;
        return r;
    }

    bool isEuler() const { return isEuler_; }
    glm::quat orientation() const { return isEuler_ ? quatFromEuler(euler_) : quat_; }
    glm::vec3 eulerAngles() const { return isEuler_ ? euler_ : eulerFromQuat(quat_); }

private:
    glm::vec3 euler_{0.0f};
    glm::quat quat_{1.0f, 0.0f, 0.0f, 0.0f};
    bool isEuler_ = true;
};

}  // namespace scene
