#pragma once

// One frame's worth of what to draw, gathered from a scene's presentation values at one
// moment: an item per geometry element (with its world transform and inherited opacity), the
// punctual lights and the summed ambient light, and the bounds the shadow and depth looks are
// fitted to. Pure CPU work; the renderer turns it into GL calls. The vectors are kept between
// frames so a steady scene allocates nothing.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Node.h"

namespace render {

constexpr int kMaxLights = 8;

struct DrawItem {
    // The node's geometry and the element's material (null for none); they stay valid while
    // the scene is unchanged, that is, during the draw call that built the list.
    const scene::GeometryPtr* geometry = nullptr;
    const scene::MaterialPtr* material = nullptr;
    std::uint32_t element = 0;
    glm::mat4 world{1.0f};
    // The node's geometry bounds in world space, and in the node's own space.
    scene::BoundingBox bounds;
    scene::BoundingBox localBounds;
    // Node opacities multiplied down the tree.
    float opacity = 1.0f;
    // Distance of the bounds' centre in front of the camera.
    float viewDepth = 0.0f;
    bool isTransparent = false;
    bool castsShadow = true;
};

struct LightItem {
    scene::LightType type = scene::LightType::directional;
    // Colour times intensity in units of a normal light (intensity 1000 gives 1).
    glm::vec3 radiance{0.0f};
    glm::vec3 position{0.0f};
    // The way the light travels: the node's -z axis.
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    float range = 0.0f;
    // Cosines of the half opening angles.
    float cosOuter = 0.0f;
    float cosInner = 1.0f;
    bool castsShadow = false;

    bool givesLight() const { return glm::any(glm::greaterThan(radiance, glm::vec3(0.0f))); }
};

class DrawList {
public:
    // Walks `root` with presentation values at `time`. Hidden nodes are skipped with their
    // subtrees; geometry whose inherited opacity is 0 is left out.
    void build(const scene::Node& root, double time, const glm::mat4& view);
    // Puts the directional lights first, as surface programs go through them (keeping the order
    // within each part and the shadow light's index right); answers how many lights give light.
    int orderLightsForShading();
    // Adds a directional light along the camera's view direction, for scenes without lights.
    void addHeadlight(const glm::mat4& inverseView);

    std::vector<DrawItem> items;
    // At most kMaxLights punctual lights, in tree order.
    std::vector<LightItem> lights;
    glm::vec3 ambient{0.0f};
    bool hasAnyLight = false;
    // World bounds of what casts shadows and of everything drawn.
    scene::BoundingBox casterBounds;
    scene::BoundingBox drawnBounds;
    // Nearest and farthest view distances of the bounds the depth look spans: those of the
    // geometry drawn with that look, so that its shades spread over those surfaces alone and not
    // over a floor many times as deep; of everything drawn when nothing has the look (0 when
    // nothing is drawn).
    float nearestDepth = 0.0f;
    float farthestDepth = 0.0f;
    // Index into `lights` of the one light that casts the shadow, or -1.
    int shadowLight = -1;

private:
    struct Ancestor {
        const scene::Node* node;
        float opacity;
    };
    std::vector<Ancestor> ancestors_;
};

}  // namespace render
