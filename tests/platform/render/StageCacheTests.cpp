// The kept stage picture: frames drawn with it must match frames drawn from scratch, whatever
// changes between them, and the shadow footprint must hold every shadowed stage pixel. Frames
// drawn whole shade the stage around the footprint without shadows, so they are compared with
// a renderer that does not split the stage too.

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

// Compares two renderers that differ in reusesStage alone. The inherited one keeps the stage
// picture, and reference draws from scratch.
class StageCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one must stop by
        // itself before it builds renderers.
        if (IsSkipped()) return;
        RenderSettings settings;
        settings.sampleCount = 1;
        settings.shadowMapSize = 512;
        RenderSettings reusing = settings;
        reusing.reusesStage = true;
        // Replaces the renderer made by the base fixture, so that the inherited render() helper
        // draws with stage reuse switched on.
        renderer = std::make_unique<Renderer>(reusing);
        reference = std::make_unique<Renderer>(settings);
    }
    void TearDown() override {
        // Released first, while what the base fixture set up is still in place.
        reference.reset();
        RenderTest::TearDown();
    }

    // Draws a frame with both renderers and expects the same picture.
    void expectFrameMatches(const Stage& stage, const char* what) {
        auto kept = render(*stage.scene, *stage.camera, kSize, kSize);
        // The render() helper draws with the member renderer, so the two are swapped for the
        // second picture. Swapping back matters: callers then ask renderer whether it reused the
        // stage.
        std::swap(renderer, reference);
        auto fresh = render(*stage.scene, *stage.camera, kSize, kSize);
        std::swap(renderer, reference);
        // One level of difference per channel is allowed for rounding.
        EXPECT_LE(maxDifference(kept, fresh), 1) << what;
    }

    static constexpr int kSize = 96;
    std::unique_ptr<Renderer> reference;
};

TEST_F(StageCacheTest, ReusedPictureMatchesAFreshDrawWhateverChanges) {
    Stage stage;
    expectFrameMatches(stage, "first frame");
    // Comparing pictures alone would also pass if nothing were ever reused, so the flag is checked
    // after each frame here. The first frame has nothing to reuse.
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
    // The changes pile up on one stage. Each must force a fresh draw once, and the same stage
    // drawn again must then be reused, which shows that the new picture was kept.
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
        // Red runs through 0.2, 0.3, 0.4 and 0.5, so no frame has the same stage as the one before
        // it.
        stage.floor->geometry->materials()[0]->setBaseColor(
            {0.2f + 0.1f * static_cast<float>(frame), 0.5f, 0.5f, 1});
        expectFrameMatches(stage, "changing floor");
        EXPECT_FALSE(renderer->lastDrawReusedStage());
    }
}

// The footprint is plain geometry: no GL needed.
TEST(ShadowFootprint, HoldsTheShadowAndLittleElse) {
    // The origin is off zero so that a footprint which forgets to add it fails. The size matches
    // the aspect ratio of 2 in the projection.
    const PixelRect viewport{10, 20, 200, 100};
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 5, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 viewProjection =
        glm::perspective(glm::radians(50.0f), 2.0f, 0.1f, 100.0f) * view;
    // A light straight down over a small region around x = 2.
    const glm::mat4 light =
        glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 20.0f) *
        glm::lookAt(glm::vec3(2, 10, 0), glm::vec3(2, 0, 0), glm::vec3(0, 0, -1));
    // A small box between heights 2 and 3, inside the light's region of x 1.5 to 2.5.
    scene::BoundingBox caster;
    caster.extend(glm::vec3(1.8f, 2, -0.2f));
    caster.extend(glm::vec3(2.2f, 3, 0.2f));
    scene::BoundingBox floor;
    floor.extend(glm::vec3(-6, 0, -6));
    floor.extend(glm::vec3(6, 0, 6));

    auto footprint = shadowFootprint(light, caster, floor, viewProjection, viewport);
    // Stops here if empty, because the result is dereferenced below.
    ASSERT_TRUE(footprint);
    // Projects the floor point under the caster by hand: divide by w, map -1..1 to 0..1, then
    // scale to the viewport. It lands at about x = 129, y = 70, and the footprint must hold it.
    glm::vec4 clip = viewProjection * glm::vec4(2, 0, 0, 1);
    float x = viewport.x + (clip.x / clip.w * 0.5f + 0.5f) * viewport.width;
    float y = viewport.y + (clip.y / clip.w * 0.5f + 0.5f) * viewport.height;
    EXPECT_GE(x, footprint->x);
    EXPECT_LE(x, footprint->x + footprint->width);
    EXPECT_GE(y, footprint->y);
    EXPECT_LE(y, footprint->y + footprint->height);
    // The bound is 2000 of the viewport's 20000 pixels, so returning the whole viewport would not
    // pass.
    EXPECT_LT(footprint->width * footprint->height, viewport.width * viewport.height / 10);

    // Ends at x = -4, well outside the light's region, so there is no shadow to bound and the
    // result is empty.
    scene::BoundingBox farAway;
    farAway.extend(glm::vec3(-6, 0, -6));
    farAway.extend(glm::vec3(-4, 0, -4));
    EXPECT_FALSE(shadowFootprint(light, caster, farAway, viewProjection, viewport));

    // Above the caster, nearer the light: out of its shadow.
    scene::BoundingBox overhead;
    // Starts at height 4 while the caster ends at 3 and the light looks down from 10.
    overhead.extend(glm::vec3(1, 4, -1));
    overhead.extend(glm::vec3(3, 5, 1));
    EXPECT_FALSE(shadowFootprint(light, caster, overhead, viewProjection, viewport));

    // Receivers reaching behind the camera: their picture cannot be bounded.
    scene::BoundingBox around;
    // The camera stands at z = 10 looking towards the origin, so receivers up to z = 40 pass
    // behind it, where dividing by w gives no usable bounds.
    around.extend(glm::vec3(-6, 0, -6));
    around.extend(glm::vec3(6, 0, 40));
    // The narrow light would cut the receivers down to a patch near x = 2. This one spans 50 units
    // each way and so takes in the part behind the camera.
    const glm::mat4 wide = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 20.0f) *
                           glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1));
    auto all = shadowFootprint(wide, caster, around, viewProjection, viewport);
    ASSERT_TRUE(all);
    // The fallback is the full viewport, which is large but cannot miss a shadowed pixel.
    EXPECT_EQ(*all, viewport);
}

// A floor tilted as a turned stage is: its box in the world is deep, its own box a thin slab.
// The footprint on the slab is much smaller and still holds the shadow under the caster.
TEST(ShadowFootprint, AReceiverInItsOwnSpaceGivesTheTighterFootprint) {
    const PixelRect viewport{0, 0, 200, 200};
    const glm::mat4 viewProjection =
        glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 100.0f) *
        glm::lookAt(glm::vec3(0, 6, 12), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 light = glm::ortho(-0.6f, 0.6f, -0.6f, 0.6f, 0.0f, 30.0f) *
                            glm::lookAt(glm::vec3(0, 15, 0), glm::vec3(0), glm::vec3(0, 0, -1));
    scene::BoundingBox caster;
    caster.extend(glm::vec3(-0.3f, 2, -0.3f));
    caster.extend(glm::vec3(0.3f, 3, 0.3f));
    scene::BoundingBox slab;
    slab.extend(glm::vec3(-8, -0.05f, -8));
    slab.extend(glm::vec3(8, 0.05f, 8));
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(12.0f), glm::vec3(1, 0, 0));

    auto placed = shadowFootprint(light, caster, PlacedBox{slab, tilt}, viewProjection, viewport);
    auto world = shadowFootprint(light, caster, slab.transformed(tilt), viewProjection, viewport);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(world);
    // Straight under the caster, on the tilted floor's plane.
    glm::vec4 clip = viewProjection * tilt * glm::vec4(0, 0, 0, 1);
    float x = (clip.x / clip.w * 0.5f + 0.5f) * 200.0f;
    float y = (clip.y / clip.w * 0.5f + 0.5f) * 200.0f;
    EXPECT_GE(x, placed->x);
    EXPECT_LE(x, placed->x + placed->width);
    EXPECT_GE(y, placed->y);
    EXPECT_LE(y, placed->y + placed->height);
    EXPECT_LT(placed->width * placed->height, world->width * world->height / 2);

    // A placement that flattens the box falls back to the box around it in the world.
    const glm::mat4 flat = glm::scale(glm::mat4(1.0f), glm::vec3(1, 0, 1));
    EXPECT_EQ(shadowFootprint(light, caster, PlacedBox{slab, flat}, viewProjection, viewport),
              shadowFootprint(light, caster, slab.transformed(flat), viewProjection, viewport));
}

// The pieces around a hole cover the rest of the rectangle once each, and nothing of the hole.
TEST(PiecesAround, CoverTheRestExactlyOnce) {
    const PixelRect outer{10, 20, 30, 40};
    struct Case {
        const char* what;
        PixelRect hole;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"inside", {20, 30, 5, 5}, 4},
        {"across the full width", {0, 30, 100, 5}, 2},
        {"at the bottom left corner", {10, 20, 5, 5}, 2},
        {"over a side", {35, 10, 50, 80}, 1},
        {"over all of it", {0, 0, 100, 100}, 0},
        {"empty", {20, 30, 0, 5}, 1},
        {"outside", {100, 100, 5, 5}, 1},
    };
    auto contains = [](const PixelRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    for (const Case& c : cases) {
        const std::vector<PixelRect> pieces = piecesAround(outer, c.hole);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 50; ++x) {
                int covered = static_cast<int>(
                    std::count_if(pieces.begin(), pieces.end(),
                                  [&](const PixelRect& piece) { return contains(piece, x, y); }));
                int wanted = contains(outer, x, y) && !contains(c.hole, x, y) ? 1 : 0;
                ASSERT_EQ(covered, wanted) << c.what << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace render::test
