/*
 * Picks scene nodes under a view point by casting a ray through the node tree and testing it
 * against each visited geometry's bounding box, not its triangles. The view turns the point into a
 * ray, and a depth-first walk carries world transforms down from the chosen root, collecting hits
 * in one shared search state. Hits are then sorted nearest first and cut to what the search mode
 * asks for.
 */
#include "platform/scene/HitTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/RunLoop.h"

namespace scene {

namespace {

// Entry parameter of the ray origin + t * direction into the box, or none.
std::optional<float> intersect(const glm::vec3& origin, const glm::vec3& direction,
                               const BoundingBox& box) {
    // Starting at 0 drops boxes behind the origin and makes an origin inside the box enter at t =
    // 0.
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them, so it either misses or leaves
        // the interval unchanged; dividing would blow up.
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis]) return std::nullopt;
            continue;
        }
        float t1 = (box.min[axis] - origin[axis]) / direction[axis];
        float t2 = (box.max[axis] - origin[axis]) / direction[axis];
        // With origin 5, direction -10 and a box from -1 to 1, t1 is 0.6 and t2 is 0.4, so the
        // swap gives entry 0.4 and exit 0.6.
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
    }
    return tMin;
}

struct Search {
    Ray ray;
    float rayLength;
    const HitTestOptions& options;
    double time;
    std::vector<HitTestResult> hits;
    bool done = false;

    void visit(const NodePtr& node, const glm::mat4& parentWorld) {
        if (done) return;
        NodePresentation p = node->presentation(time);
        // Returning before the children hides the whole subtree.
        if (options.ignoresHiddenNodes && p.isHidden) return;
        glm::mat4 world = parentWorld * p.localTransform();
        if (node->geometry) test(node, world);
        for (const auto& child : node->childNodes())
            visit(child, world);
    }

    void test(const NodePtr& node, const glm::mat4& world) {
        BoundingBox box = node->geometry->boundingBox();
        if (box.isEmpty) return;
        // A transform that flattens the node, such as a zero scale, has no usable inverse.
        if (std::fabs(glm::determinant(world)) < 1e-20f) return;
        glm::mat4 inverse = glm::inverse(world);
        glm::vec3 origin = glm::vec3(inverse * glm::vec4(ray.origin, 1.0f));
        // The w of 0 keeps translation out. The direction is not normalized, so t means the same
        // in local and world space, and t = 1 is the ray's end.
        glm::vec3 direction = glm::vec3(inverse * glm::vec4(ray.direction, 0.0f));
        auto t = intersect(origin, direction, box);
        if (!t || *t > 1.0f) return;
        HitTestResult hit;
        hit.node = node;
        hit.localCoordinates = origin + direction * *t;
        hit.worldCoordinates = ray.origin + ray.direction * *t;
        hit.distance = *t * rayLength;
        hits.push_back(std::move(hit));
        if (options.searchMode == HitTestSearchMode::any) done = true;
    }
};

}  // namespace

std::vector<HitTestResult> hitTest(const NodePtr& sceneRoot, const ViewProjection& view,
                                   const glm::vec2& viewPoint, const HitTestOptions& options) {
    return hitTest(sceneRoot, view, viewPoint, options, core::RunLoop::main().now());
}

std::vector<HitTestResult> hitTest(const NodePtr& sceneRoot, const ViewProjection& view,
                                   const glm::vec2& viewPoint, const HitTestOptions& options,
                                   double time) {
    NodePtr root = options.rootNode ? options.rootNode : sceneRoot;
    if (!root) return {};
    Ray ray = view.ray(viewPoint);
    Search search{ray, glm::length(ray.direction), options, time, {}};
    // The root is placed by its ancestors' transforms.
    glm::mat4 parentWorld(1.0f);
    if (auto parent = root->parent()) parentWorld = parent->presentationWorldTransform(time);
    // The walk checks only the root and below, so a hidden ancestor must be caught here.
    if (options.ignoresHiddenNodes) {
        for (auto n = root->parent(); n; n = n->parent()) {
            if (n->isHidden()) return {};
        }
    }
    search.visit(root, parentWorld);
    auto& hits = search.hits;
    // Equal distances keep visit order, parents before children.
    std::stable_sort(hits.begin(), hits.end(), [](const HitTestResult& a, const HitTestResult& b) {
        return a.distance < b.distance;
    });
    if (options.searchMode == HitTestSearchMode::closest && hits.size() > 1) hits.resize(1);
    return hits;
}

}  // namespace scene
