/*
 * Builds the demo's scene from code alone, with no asset to load. makeDemoScene hangs the cube,
 * two lights and a camera under the root node and returns handles to the scene, cube and camera.
 * The cube comes back still; setSpinning then adds or removes one animation on it, found again by
 * its key.
 */
#include "tools/calc-demo/DemoScene.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/BasicAnimation.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kTurnSeconds = 8;

// A cube of side `size` centred on the origin, with flat faces.
scene::GeometryPtr makeCube(float size, const scene::MaterialPtr& material) {
    auto geometry = scene::Geometry::make("cube");
    scene::VertexData vertices;
    std::vector<std::uint32_t> indices;
    // Each face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could carry only one normal and the edges would shade as if rounded.
    const std::array<glm::vec3, 6> normals{glm::vec3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                           {0, -1, 0},         {0, 0, 1},  {0, 0, -1}};
    float half = size / 2;
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product below would be zero. The two y faces
        // therefore use the x axis and the other four use y.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 w = glm::cross(n, u);
        // Indices count from the start of the whole vertex list: the second face has base 4 and
        // gives triangles 4, 5, 6 and 4, 6, 7.
        auto base = static_cast<std::uint32_t>(vertices.positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // For n = (1, 0, 0) and size 1, u is (0, 1, 0) and w is (0, 0, 1), so the corner (-1,
            // -1) lands at (0.5, -0.5, -0.5).
            vertices.positions.push_back((n + u * c[0] + w * c[1]) * half);
            vertices.normals.push_back(n);
            // Maps corner values from -1..1 to texture coordinates in 0..1, so each face shows the
            // whole texture.
            vertices.texCoords.emplace_back(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
        }
        // (u, w, n) is right-handed, so the corners run counter-clockwise seen from outside.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    geometry->setVertices(std::move(vertices));
    scene::GeometryElement element;
    element.setIndices(indices);
    geometry->setElements({element});
    geometry->setMaterials({material});
    return geometry;
}

}  // namespace

DemoScene makeDemoScene() {
    DemoScene demo;
    demo.scene = scene::Scene::make();
    demo.scene->background()->color = {0.08f, 0.09f, 0.14f, 1.0f};
    const scene::NodePtr& root = demo.scene->rootNode();

    auto material = scene::Material::make("cube");
    material->setBaseColor({0.95f, 0.55f, 0.15f, 1.0f});
    material->setMetallic(0.1f);
    material->setRoughness(0.45f);
    demo.cube = scene::Node::make("cube");
    demo.cube->geometry = makeCube(1.0f, material);
    demo.cube->setEulerAngles({0.35f, 0.6f, 0.0f});
    root->addChildNode(demo.cube);

    auto sun = scene::Node::make("sun");
    sun->light = scene::Light::make(scene::LightType::directional);
    sun->light->intensity = 1000;
    sun->setEulerAngles({-0.8f, 0.5f, 0.0f});
    root->addChildNode(sun);

    auto ambient = scene::Node::make("ambient");
    ambient->light = scene::Light::make(scene::LightType::ambient);
    ambient->light->intensity = 300;
    root->addChildNode(ambient);

    demo.camera = scene::Node::make("camera");
    demo.camera->camera = scene::Camera::make();
    demo.camera->camera->fieldOfView = 40;
    demo.camera->camera->zNear = 0.1f;
    demo.camera->camera->zFar = 50;
    glm::vec3 eye{0.0f, 1.2f, 3.6f};
    // lookAt gives the world-to-camera matrix, while a node's transform places it in the world,
    // hence the inverse.
    demo.camera->setTransform(
        glm::inverse(glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f))));
    root->addChildNode(demo.camera);
    return demo;
}

void setSpinning(scene::Node& cube, bool spinning) {
    if (!spinning) {
        cube.removeAnimation("spin");
        return;
    }
    auto spin = scene::BasicAnimation::make("eulerAngles.y");
    // A relative change of one full turn ends in the pose it began with, so the repeat shows no
    // jump. Over 8 seconds that is 45 degrees a second, and the tilt about x is left alone.
    spin->by = 2 * kPi;
    spin->duration = kTurnSeconds;
    spin->repeatCount = scene::kRepeatForever;
    cube.addAnimation(spin, "spin");
}

}  // namespace demo
