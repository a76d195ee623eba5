#pragma once

// Helpers for the renderer tests: one offscreen context per test suite (tests skip with the
// reason when the machine cannot make one), small scenes built in code, and pixel reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace render::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

inline Rgba pixel(const scene::Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)) *
                      4];
    return {p[0], p[1], p[2], p[3]};
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A w x h quad in the xy plane centred on the origin, facing +z, texture coordinates with v
// running down (image rows top to bottom).
inline scene::GeometryPtr makeQuad(float w, float h, scene::MaterialPtr material) {
    auto g = scene::Geometry::make("quad");
    scene::VertexData v;
    v.positions = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
    v.normals.assign(4, glm::vec3(0, 0, 1));
    v.texCoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    g->setVertices(std::move(v));
    scene::GeometryElement e;
    e.setIndices({0, 1, 2, 0, 2, 3});
    g->setElements({e});
    g->setMaterials({std::move(material)});
    return g;
}

// A cube of side `size` centred on the origin, with flat faces.
inline scene::GeometryPtr makeBox(float size, scene::MaterialPtr material) {
    auto g = scene::Geometry::make("box");
    scene::VertexData v;
    std::vector<std::uint32_t> indices;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    float h = size / 2;
    for (const glm::vec3& n : normals) {
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 w = glm::cross(n, u);
        auto base = static_cast<std::uint32_t>(v.positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            v.positions.push_back((n + u * c[0] + w * c[1]) * h);
            v.normals.push_back(n);
            v.texCoords.emplace_back(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
        }
        // (u, w, n) is right-handed, so these run counter-clockwise seen from outside.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    g->setVertices(std::move(v));
    scene::GeometryElement e;
    e.setIndices(indices);
    g->setElements({e});
    g->setMaterials({std::move(material)});
    return g;
}

// A material that shows `color` whatever the lights: emissive only.
inline scene::MaterialPtr emissiveMaterial(const glm::vec3& color) {
    auto m = scene::Material::make("emissive");
    m->setBaseColor({0, 0, 0, 1});
    m->setEmissive(color);
    m->setMetallic(0);
    m->setRoughness(1);
    return m;
}

inline scene::MaterialPtr diffuseMaterial(const glm::vec3& color) {
    auto m = scene::Material::make("diffuse");
    m->setBaseColor(glm::vec4(color, 1));
    m->setMetallic(0);
    m->setRoughness(1);
    return m;
}

inline scene::NodePtr geometryNode(scene::GeometryPtr geometry, const glm::vec3& position = {}) {
    auto node = scene::Node::make("geometry");
    node->geometry = std::move(geometry);
    node->setPosition(position);
    return node;
}

// An orthographic camera on the +z axis looking at the origin; it sees -scale...scale
// vertically.
inline scene::NodePtr orthographicCamera(float scale = 1.0f) {
    auto node = scene::Node::make("camera");
    node->camera = scene::Camera::make();
    node->camera->projection = scene::Projection::orthographic;
    node->camera->orthographicScale = scale;
    node->camera->zNear = 0.1f;
    node->camera->zFar = 100;
    node->setPosition({0, 0, 10});
    return node;
}

// A perspective camera at `eye` looking at `target`.
inline scene::NodePtr perspectiveCamera(const glm::vec3& eye, const glm::vec3& target,
                                        float fieldOfView = 45.0f) {
    auto node = scene::Node::make("camera");
    node->camera = scene::Camera::make();
    node->camera->fieldOfView = fieldOfView;
    node->camera->zNear = 0.1f;
    node->camera->zFar = 100;
    node->setTransform(glm::inverse(glm::lookAt(eye, target, glm::vec3(0, 1, 0))));
    return node;
}

inline scene::NodePtr lightNode(scene::LightType type, float intensity = 1000.0f) {
    auto node = scene::Node::make("light");
    node->light = scene::Light::make(type);
    node->light->intensity = intensity;
    return node;
}

// A light node at `position` whose -z axis points at `target`.
inline void aim(scene::Node& node, const glm::vec3& position, const glm::vec3& target) {
    glm::vec3 up = std::abs(glm::normalize(target - position).y) > 0.99f ? glm::vec3(1, 0, 0)
                                                                         : glm::vec3(0, 1, 0);
    node.setTransform(glm::inverse(glm::lookAt(position, target, up)));
}

// One context for the whole suite; each test gets a fresh renderer.
// Largest difference of any channel of any pixel (256 for pictures of different sizes).
inline int maxDifference(const scene::Image& a, const scene::Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

// A floor that casts no shadow with a box standing above it, lit from the side: a stage as the
// app's themes have one.
struct ShadowedStage {
    scene::ScenePtr scene = scene::Scene::make();
    scene::NodePtr camera = perspectiveCamera({0, 4, 7}, {0, 0, 0}, 50);
    scene::NodePtr floor;
    scene::NodePtr box;
    scene::NodePtr sun;

    ShadowedStage() {
        scene->background()->color = {0.1f, 0.1f, 0.2f, 1};
        floor = geometryNode(makeQuad(12, 12, diffuseMaterial({0.8f, 0.8f, 0.8f})));
        floor->setEulerAngles({-glm::radians(90.0f), 0, 0});
        floor->setCastsShadow(false);
        scene->rootNode()->addChildNode(floor);
        box = geometryNode(makeBox(1, diffuseMaterial({0.8f, 0.2f, 0.2f})), {-1, 1.5f, 0});
        scene->rootNode()->addChildNode(box);
        sun = lightNode(scene::LightType::directional);
        aim(*sun, glm::normalize(glm::vec3(-1, 1, 0.3f)) * 5.0f, glm::vec3(0));
        sun->light->castsShadow = true;
        scene->rootNode()->addChildNode(sun);
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 100));
    }
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto result = OffscreenContext::create(64, 64);
        if (result) {
            context() = std::move(*result);
        } else {
            contextError() = result.error();
        }
    }
    static void TearDownTestSuite() { context().reset(); }

    void SetUp() override {
        if (!context()) GTEST_SKIP() << "No offscreen GL ES 3 context: " << contextError();
        ASSERT_TRUE(context()->makeCurrent());
        renderer = std::make_unique<Renderer>();
    }
    void TearDown() override { renderer.reset(); }

    // Renders `scene` through `camera` into the whole offscreen framebuffer.
    scene::Image render(const scene::Scene& scene, const scene::Node& camera, int width = 64,
                        int height = 64, double time = 0) {
        EXPECT_TRUE(context()->resize(width, height));
        context()->bindFramebuffer();
        EXPECT_TRUE(renderer->draw(scene, camera, {0, 0, width, height}, time));
        scene::Image image = context()->readPixels();
        dump(image);
        return image;
    }

    // With CALC_RENDER_TEST_DUMP set to a folder, every rendered image is written there as
    // <suite>.<test>-<n>.png, to look at when a rule fails.
    void dump(const scene::Image& image) {
        const char* folder = std::getenv("CALC_RENDER_TEST_DUMP");
        if (!folder || !*folder) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        writePng(std::filesystem::path(folder) / (name + "-" + std::to_string(dumped_++) + ".png"),
                 image);
    }

    static std::unique_ptr<OffscreenContext>& context() {
        static std::unique_ptr<OffscreenContext> instance;
        return instance;
    }
    static std::string& contextError() {
        static std::string error;
        return error;
    }

    std::unique_ptr<Renderer> renderer;

private:
    int dumped_ = 0;
};

}  // namespace render::test
