// The kept stage picture: frames drawn with it must match frames drawn from scratch, whatever
// changes between them, and the shadow footprint must hold every shadowed stage pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/StageCache.h"
#include "platform/scene/Material.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

using Stage = ShadowedStage;

class StageCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        RenderSettings settings;
        settings.sampleCount = 1;
        settings.shadowMapSize = 512;
        RenderSettings reusing = settings;
        reusing.reusesStage = true;
        renderer = std::make_unique<Renderer>(reusing);
        reference = std::make_unique<Renderer>(settings);
    }
    void TearDown() override {
        reference.reset();
        RenderTest::TearDown();
    }

    // Draws a frame with both renderers and expects the same picture.
    void expectFrameMatches(const Stage& stage, const char* what) {
        auto kept = render(*stage.scene, *stage.camera, kSize, kSize);
        std::swap(renderer, reference);
        auto fresh = render(*stage.scene, *stage.camera, kSize, kSize);
        std::swap(renderer, reference);
        EXPECT_LE(maxDifference(kept, fresh), 1) << what;
    }

    static constexpr int kSize = 96;
    std::unique_ptr<Renderer> reference;
};

TEST_F(StageCacheTest, ReusedPictureMatchesAFreshDrawWhateverChanges) {
    Stage stage;
    expectFrameMatches(stage, "first frame");
    EXPECT_FALSE(renderer->lastDrawReusedStage());
    expectFrameMatches(stage, "second frame, the stage held still");
    EXPECT_TRUE(renderer->lastDrawReusedStage());
    expectFrameMatches(stage, "third frame");
    EXPECT_TRUE(renderer->lastDrawReusedStage());

    // The caster moves: the kept stage stays, the shadow follows the box.
    stage.box->setPosition({0.5f, 1.2f, 0.5f});
    expectFrameMatches(stage, "box moved");
    EXPECT_TRUE(renderer->lastDrawReusedStage());

    struct Change {
        const char* what;
        std::function<void(Stage&)> apply;
    };
    const Change changes[] = {
        {"floor colour",
         [](Stage& s) {
             s.floor->geometry->materials()[0]->setBaseColor({0.3f, 0.7f, 0.4f, 1});
         }},
        {"light intensity", [](Stage& s) { s.sun->light->intensity = 600; }},
        {"background colour",
         [](Stage& s) {
             s.scene->background()->color = {0.5f, 0, 0, 1};
         }},
        {"camera",
         [](Stage& s) {
             s.camera->setPosition({0.5f, 4, 7});
         }},
        {"floor moved",
         [](Stage& s) {
             s.floor->setPosition({0, -0.5f, 0});
         }},
    };
    for (const Change& change : changes) {
        change.apply(stage);
        expectFrameMatches(stage, change.what);
        EXPECT_FALSE(renderer->lastDrawReusedStage()) << change.what;
        expectFrameMatches(stage, change.what);
        EXPECT_TRUE(renderer->lastDrawReusedStage()) << change.what;
    }
}

// Lit from the camera's side, the box stands in front of most of its own shadow: the kept
// stage is shaded again around the box, which must stay in front.
TEST_F(StageCacheTest, ACasterInFrontOfItsShadowStaysInFront) {
    Stage stage;
    aim(*stage.sun, glm::normalize(glm::vec3(0.2f, 1, 1)) * 5.0f, glm::vec3(0));
    stage.box->setPosition({0, 0.8f, 0});
    expectFrameMatches(stage, "first frame");
    expectFrameMatches(stage, "second frame");
    EXPECT_TRUE(renderer->lastDrawReusedStage());
    stage.box->setPosition({0.3f, 0.9f, 0.2f});
    expectFrameMatches(stage, "box moved");
    EXPECT_TRUE(renderer->lastDrawReusedStage());
}

TEST_F(StageCacheTest, StagesThatKeepChangingAreDrawnAsUsual) {
    Stage stage;
    for (int frame = 0; frame < 4; ++frame) {
        stage.floor->geometry->materials()[0]->setBaseColor(
            {0.2f + 0.1f * static_cast<float>(frame), 0.5f, 0.5f, 1});
        expectFrameMatches(stage, "changing floor");
        EXPECT_FALSE(renderer->lastDrawReusedStage());
    }
}

// The footprint is plain geometry: no GL needed.
TEST(ShadowFootprint, HoldsTheShadowAndLittleElse) {
    const PixelRect viewport{10, 20, 200, 100};
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 5, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 viewProjection =
        glm::perspective(glm::radians(50.0f), 2.0f, 0.1f, 100.0f) * view;
    // A light straight down over a small region around x = 2.
    const glm::mat4 light =
        glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 20.0f) *
        glm::lookAt(glm::vec3(2, 10, 0), glm::vec3(2, 0, 0), glm::vec3(0, 0, -1));
    scene::BoundingBox caster;
    caster.extend(glm::vec3(1.8f, 2, -0.2f));
    caster.extend(glm::vec3(2.2f, 3, 0.2f));
    scene::BoundingBox floor;
    floor.extend(glm::vec3(-6, 0, -6));
    floor.extend(glm::vec3(6, 0, 6));

    auto footprint = shadowFootprint(light, caster, floor, viewProjection, viewport);
    ASSERT_TRUE(footprint);
    glm::vec4 clip = viewProjection * glm::vec4(2, 0, 0, 1);
    float x = viewport.x + (clip.x / clip.w * 0.5f + 0.5f) * viewport.width;
    float y = viewport.y + (clip.y / clip.w * 0.5f + 0.5f) * viewport.height;
    EXPECT_GE(x, footprint->x);
    EXPECT_LE(x, footprint->x + footprint->width);
    EXPECT_GE(y, footprint->y);
    EXPECT_LE(y, footprint->y + footprint->height);
    EXPECT_LT(footprint->width * footprint->height, viewport.width * viewport.height / 10);

    scene::BoundingBox farAway;
    farAway.extend(glm::vec3(-6, 0, -6));
    farAway.extend(glm::vec3(-4, 0, -4));
    EXPECT_FALSE(shadowFootprint(light, caster, farAway, viewProjection, viewport));

    // Above the caster, nearer the light: out of its shadow.
    scene::BoundingBox overhead;
    overhead.extend(glm::vec3(1, 4, -1));
    overhead.extend(glm::vec3(3, 5, 1));
    EXPECT_FALSE(shadowFootprint(light, caster, overhead, viewProjection, viewport));

    // Receivers reaching behind the camera: their picture cannot be bounded.
    scene::BoundingBox around;
    around.extend(glm::vec3(-6, 0, -6));
    around.extend(glm::vec3(6, 0, 40));
    const glm::mat4 wide = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 20.0f) *
                           glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1));
    auto all = shadowFootprint(wide, caster, around, viewProjection, viewport);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, viewport);
}

}  // namespace
}  // namespace render::test
