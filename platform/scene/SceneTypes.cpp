/*
 * Grows and transforms boxes, using isEmpty to keep an empty box's corners at the origin out of
 * the results.
 */
#include "platform/scene/SceneTypes.h"

namespace scene {

void BoundingBox::extend(const glm::vec3& point) {
    if (isEmpty) {
        min = max = point;
        isEmpty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void BoundingBox::extend(const BoundingBox& other) {
    if (other.isEmpty) return;
    // Two opposite corners are enough, since both boxes are axis-aligned.
    extend(other.min);
    extend(other.max);
}

BoundingBox BoundingBox::transformed(const glm::mat4& transform) const {
    BoundingBox result;
    if (isEmpty) return result;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose max or min per axis: i = 5 gives (max.x, min.y, max.z).
        glm::vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        result.extend(glm::vec3(transform * glm::vec4(corner, 1.0f)));
    }
    return result;
}

}  // namespace scene
