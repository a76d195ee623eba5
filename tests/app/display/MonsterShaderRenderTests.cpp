// The monster theme's surface modifier, compiled and run by the real renderer: a wrong input
// name would only show as a shader compile error at run time.

#include <gtest/gtest.h>

#include "app/display/MonsterShader.h"
#include "platform/scene/ViewProjection.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

class MonsterShaderRenderTest : public RenderTest {};

TEST_F(MonsterShaderRenderTest, DarkensOnlyFacesAtASteepAngleToItsLight) {
    auto build = [](std::string_view modifier) {
        auto scene = scene::Scene::make();
        auto material = diffuseMaterial({0.25f, 0.25f, 0.25f});
        material->setSurfaceShaderModifier(std::string(modifier));
        scene->rootNode()->addChildNode(geometryNode(makeBox(1.2f, material)));
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 1000));
        return scene;
    };
    // The +z face has |dot| 0.87 with the light (kept), the +y face 0.43 (darkened).
    auto camera = perspectiveCamera({2.5f, 2.5f, 3.5f}, {0, 0, 0}, 45);
    auto plain = render(*build(""), *camera, 96, 96);
    auto monster = render(*build(calc::kMonsterCustomShader), *camera, 96, 96);
    auto projection = scene::ViewProjection::make(*camera, {0, 0, 96, 96}, 0);
    auto at = [&](const glm::vec3& world) {
        glm::vec3 p = projection->projectPoint(world);
        return glm::ivec2(int(p.x), int(p.y));
    };
    glm::ivec2 front = at({0, 0, 0.6f});
    glm::ivec2 top = at({0, 0.6f, 0});
    ASSERT_GT(pixel(plain, top.x, top.y).luminance(), 60);
    EXPECT_NEAR(pixel(monster, front.x, front.y).luminance(),
                pixel(plain, front.x, front.y).luminance(), 1);
    EXPECT_LT(pixel(monster, top.x, top.y).luminance(), pixel(plain, top.x, top.y).luminance() - 4);
}

}  // namespace
}  // namespace render::test
