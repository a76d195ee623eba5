#pragma once

// Finds the nodes under a view point: the line of sight is tested against the bounding box of
// each node's geometry, placed by the node's presentation world transform (so a rotated or
// scaled node is tested as an oriented box). Only bounding boxes are tested, never triangles.

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Node.h"
#include "platform/scene/ViewProjection.h"

namespace scene {

enum class HitTestSearchMode {
    // The nearest hit only.
    closest,
    // Every hit, nearest first.
    all,
    // The first hit found, whichever it is (fastest).
    any,
};

struct HitTestOptions {
    // Search only this subtree (the node itself included); none searches the whole scene.
    NodePtr rootNode;
    // Skip hidden nodes and everything below them.
    bool ignoresHiddenNodes = true;
    HitTestSearchMode searchMode = HitTestSearchMode::closest;
};

struct HitTestResult {
    NodePtr node;
    glm::vec3 worldCoordinates{0.0f};
    glm::vec3 localCoordinates{0.0f};
    // World distance from the near plane along the line of sight.
    float distance = 0;
};

std::vector<HitTestResult> hitTest(const NodePtr& sceneRoot, const ViewProjection& view,
                                   const glm::vec2& viewPoint, const HitTestOptions& options = {});
std::vector<HitTestResult> hitTest(const NodePtr& sceneRoot, const ViewProjection& view,
                                   const glm::vec2& viewPoint, const HitTestOptions& options,
                                   double time);

}  // namespace scene
