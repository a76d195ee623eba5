#pragma once

// Small value types shared by the scene graph: colours, axis-aligned boxes and the rectangle a
// scene is drawn into. Colours are RGBA with components in 0...1, as the renderer takes them.

#include <glm/glm.hpp>

namespace scene {

using Color = glm::vec4;

// Axis-aligned box in some node's local space. An empty box (a node with no geometry below it)
// has both corners at the origin, as callers measuring widths expect.
struct BoundingBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool isEmpty = true;

    glm::vec3 size() const { return max - min; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    // Grows the box to hold `point` (the first point makes it non-empty).
    void extend(const glm::vec3& point);
    void extend(const BoundingBox& other);
    // The axis-aligned box around this box's eight corners after `transform`.
    BoundingBox transformed(const glm::mat4& transform) const;
};

// The rectangle of a view a scene is drawn into, in points, origin at the top left, y down.
struct Viewport {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace scene
