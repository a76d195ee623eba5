/*
 * Flattens a scene tree into the lists a frame is drawn from. One walk multiplies opacities from
 * parent to child, turns light nodes into light items or ambient light, and turns geometry
 * elements into draw items while growing the bounds and the depth range. build() starts by
 * clearing everything, so addHeadlight() has to come after it, and orderLightsForShading() after
 * both if the headlight is to be sorted and counted too. shadowLight is an index into lights, so
 * whatever reorders that vector has to carry it along.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

float cosOfHalfAngle(float degrees) {
    // The clamp keeps the half angle under 90 degrees and so the cosine above 0. A full angle of
    // 90 gives cos 45, about 0.707; wider cones give smaller cosines.
    return std::cos(glm::radians(std::clamp(degrees, 0.0f, 179.9f)) * 0.5f);
}

bool isTransparentMaterial(const scene::Material* material) {
    return material && material->alphaMode() == scene::AlphaMode::blend;
}

}  // namespace

int DrawList::orderLightsForShading() {
    std::vector<LightItem> ordered;
    ordered.reserve(lights.size());
    int newShadowLight = -1;
    // Two passes over the old list, directional lights first, keep the order within each group.
    // With a point light, a shadow-casting directional light and a spot, shadowLight goes from 1
    // to 0.
    for (bool directionalPass : {true, false}) {
        for (std::size_t i = 0; i < lights.size(); ++i) {
            if ((lights[i].type == scene::LightType::directional) != directionalPass) continue;
            if (static_cast<int>(i) == shadowLight)
                newShadowLight = static_cast<int>(ordered.size());
            ordered.push_back(lights[i]);
        }
    }
    lights = std::move(ordered);
    shadowLight = newShadowLight;
    // Lights without positive radiance stay in the list, so the count can be lower than
    // lights.size().
    return static_cast<int>(std::count_if(
        lights.begin(), lights.end(), [](const LightItem& light) { return light.givesLight(); }));
}

void DrawList::build(const scene::Node& root, double time, const glm::mat4& view) {
    items.clear();
    lights.clear();
    ancestors_.clear();
    ambient = glm::vec3(0.0f);
    hasAnyLight = false;
    casterBounds = {};
    drawnBounds = {};
    // Starting values for a running minimum and maximum. With farthestDepth starting at 0, boxes
    // wholly behind the camera do not raise it.
    nearestDepth = std::numeric_limits<float>::max();
    farthestDepth = 0.0f;
    float lookNearest = std::numeric_limits<float>::max();
    float lookFarthest = 0.0f;
    shadowLight = -1;

    root.visitPresentation(
        time, glm::mat4(1.0f),
        [&](const scene::Node& node, const scene::NodePresentation& p, const glm::mat4& world) {
            if (p.isHidden) return false;
            // The walk is depth-first, so the parent is the nearest ancestor still on the stack.
            const scene::Node* parent = node.parent().get();
            // Drops the branches the walk has left. After node A and its child B, a sibling of A
            // pops both and finds their common parent on top. The root's parent is not on the
            // stack, so the root inherits opacity 1.
            while (!ancestors_.empty() && ancestors_.back().node != parent)
                ancestors_.pop_back();
            float inherited = ancestors_.empty() ? 1.0f : ancestors_.back().opacity;
            float opacity = inherited * std::clamp(p.opacity, 0.0f, 1.0f);
            ancestors_.push_back({&node, opacity});

            if (node.light) {
                const scene::Light& light = *node.light;
                scene::LightPresentation lp = light.presentation(time);
                glm::vec3 radiance = glm::vec3(lp.color) * (lp.intensity / 1000.0f);
                // Set for ambient lights too, which take no slot in lights, and for a light that
                // finds the list full and is dropped.
                hasAnyLight = true;
                if (light.type == scene::LightType::ambient) {
                    ambient += radiance;
                } else if (static_cast<int>(lights.size()) < kMaxLights) {
                    LightItem item;
                    item.type = light.type;
                    item.radiance = radiance;
                    item.position = glm::vec3(world[3]);
                    glm::vec3 forward = -glm::vec3(world[2]);
                    float length = glm::length(forward);
                    item.direction = length > 0 ? forward / length : glm::vec3(0, 0, -1);
                    item.range = std::max(light.range, 0.0f);
                    item.cosOuter = cosOfHalfAngle(light.spotOuterAngle);
                    // A larger cosine means a narrower cone, so this keeps the inner cone inside
                    // the outer one. Inner 60 and outer 40 degrees give 0.866 and 0.9397, and the
                    // inner cosine is raised to 0.9398. The cap at 1 leaves the two equal only
                    // when the outer cone is practically closed.
                    item.cosInner = std::max(cosOfHalfAngle(light.spotInnerAngle),
                                             std::min(item.cosOuter + 1e-4f, 1.0f));
                    item.castsShadow = light.castsShadow && light.type != scene::LightType::point;
                    // The first light in tree order that can cast a shadow gets it; later ones
                    // keep their castsShadow flag but not the index.
                    if (item.castsShadow && shadowLight < 0) {
                        shadowLight = static_cast<int>(lights.size());
                    }
                    lights.push_back(item);
                }
            }

            // Opacity hides geometry only: lights below a faded-out node still shine.
            if (node.geometry && opacity > 0.0f) {
                const scene::Geometry& geometry = *node.geometry;
                const auto& elements = geometry.elements();
                if (!geometry.vertices().positions.empty() && !elements.empty()) {
                    const scene::BoundingBox localBounds = geometry.boundingBox();
                    scene::BoundingBox bounds = localBounds.transformed(world);
                    glm::vec3 center = bounds.center();
                    // The camera looks along -z in view space, so negating z makes distances in
                    // front of it positive.
                    float viewDepth = -(view * glm::vec4(center, 1.0f)).z;
                    drawnBounds.extend(bounds);
                    bool casts = node.castsShadow();
                    if (casts) casterBounds.extend(bounds);
                    const auto& materials = geometry.materials();
                    const bool hasDepthLook = std::any_of(
                        materials.begin(), materials.end(), [](const scene::MaterialPtr& m) {
                            return m && m->look() == scene::MaterialLook::depthColor;
                        });
                    // View distances of the box corners, for the depth look's range.
                    for (int corner = 0; corner < 8; ++corner) {
                        glm::vec3 c{(corner & 1) ? bounds.max.x : bounds.min.x,
                                    (corner & 2) ? bounds.max.y : bounds.min.y,
                                    (corner & 4) ? bounds.max.z : bounds.min.z};
                        float d = -(view * glm::vec4(c, 1.0f)).z;
                        nearestDepth = std::min(nearestDepth, d);
                        farthestDepth = std::max(farthestDepth, d);
                        if (hasDepthLook) {
                            lookNearest = std::min(lookNearest, d);
                            lookFarthest = std::max(lookFarthest, d);
                        }
                    }
                    for (std::size_t e = 0; e < elements.size(); ++e) {
                        if (elements[e].indexCount() == 0) continue;
                        DrawItem item;
                        item.geometry = &node.geometry;
                        // Elements beyond the last material reuse it: three elements with two
                        // materials take 0, 1 and 1.
                        item.material = materials.empty()
                                            ? nullptr
                                            : &materials[std::min(e, materials.size() - 1)];
                        item.element = static_cast<std::uint32_t>(e);
                        item.world = world;
                        item.bounds = bounds;
                        item.localBounds = localBounds;
                        item.opacity = opacity;
                        item.viewDepth = viewDepth;
                        // A faded node needs blending even when its material is opaque.
                        item.isTransparent =
                            opacity < 1.0f ||
                            isTransparentMaterial(item.material ? item.material->get() : nullptr);
                        item.castsShadow = casts;
                        items.push_back(item);
                    }
                }
            }
            return true;
        });
    if (items.empty()) nearestDepth = farthestDepth = 0.0f;
    // True once a box with the depth look reaches in front of the camera; its range then replaces
    // the one taken over all geometry.
    if (lookFarthest > 0.0f) {
        nearestDepth = lookNearest;
        farthestDepth = lookFarthest;
    }
}

void DrawList::addHeadlight(const glm::mat4& inverseView) {
    // With a full list nothing changes, not even the ambient light.
    if (static_cast<int>(lights.size()) >= kMaxLights) return;
    LightItem item;
    item.type = scene::LightType::directional;
    item.radiance = glm::vec3(1.0f);
    item.position = glm::vec3(inverseView[3]);
    item.direction = glm::normalize(-glm::vec3(inverseView[2]));
    lights.push_back(item);
    ambient += glm::vec3(0.1f);
    hasAnyLight = true;
}

}  // namespace render
