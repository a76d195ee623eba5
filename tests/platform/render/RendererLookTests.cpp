// Pixel rules for what the renderer draws, on tiny scenes rendered offscreen. Rules and
// tolerances instead of golden images, since software rasterisers differ between versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/ViewProjection.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Builds a tiny scene per test, draws it through the fixture's render() and holds chosen pixels,
// or counts of pixels, to bounds. Where an effect has no fixed absolute value, a test draws twice
// with one thing changed and compares the two pictures. The tests of a suite share one offscreen
// context, but each gets a fresh renderer, so settings changed in one do not reach the next.
// render() resizes the framebuffer to the size it is given, so helpers that turn world points into
// pixels must be given that same size. pixel() does no bounds check, so the sampled coordinates
// must lie inside the picture.
class RendererLookTest : public RenderTest {};

TEST_F(RendererLookTest, UnlitRedSquareFillsTheCentre) {
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 0, 1};
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1, 1, emissiveMaterial({1, 0, 0}))));
    // At scale 1 the 64 pixels span 2 units, 32 pixels per unit, so the square's edges at -0.5 and
    // 0.5 fall on pixels 16 and 48. The samples at 20 and 43 stay clear of those edges, and the
    // ones at 8 and below or 61 lie outside.
    auto camera = orthographicCamera(1.0f);
    auto image = render(*scene, *camera);

    // The square covers the middle half of the view in both directions.
    for (auto [x, y] : {std::pair{32, 32}, {20, 20}, {43, 20}, {20, 43}, {43, 43}}) {
        Rgba c = pixel(image, x, y);
        EXPECT_GT(c.r, 200) << "at " << x << "," << y << ": " << c;
        EXPECT_LT(c.g, 60) << "at " << x << "," << y << ": " << c;
        EXPECT_LT(c.b, 60) << "at " << x << "," << y << ": " << c;
        EXPECT_EQ(c.a, 255);
    }
    for (auto [x, y] : {std::pair{2, 2}, {61, 2}, {2, 61}, {61, 61}, {32, 8}, {8, 32}}) {
        Rgba c = pixel(image, x, y);
        // The sum may reach 3, which leaves one step of rounding per channel on a black
        // background.
        EXPECT_LE(c.r + c.g + c.b, 3) << "at " << x << "," << y << ": " << c;
    }
}

struct BackgroundCase {
    const char* name;
    // Channels run from 0 to 1 and are compared with the stored bytes after multiplying by 255,
    // alpha included.
    scene::Color color;
};

// Value-parameterised tests need WithParamInterface, so this fixture is separate from
// RendererLookTest. It is therefore also a suite of its own, with its own offscreen context.
class BackgroundColorTest : public RenderTest,
                            public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundColorTest, ShowsWhereNothingIsDrawn) {
    const BackgroundCase& param = GetParam();
    auto scene = scene::Scene::make();
    scene->background()->color = param.color;
    // Something small in the middle, so the rule is about the uncovered pixels.
    scene->rootNode()->addChildNode(
        geometryNode(makeQuad(0.2f, 0.2f, emissiveMaterial({1, 1, 1}))));
    // The 0.2 quad reaches 0.1 units, about 3 pixels, either side of the centre. Pixel (32, 32) is
    // therefore on it, while (10, 50) and the corners are well off it.
    auto image = render(*scene, *orthographicCamera());
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {10, 50}}) {
        Rgba c = pixel(image, x, y);
        // Colour is expected as given, not multiplied by alpha. The translucent case wants red 255
        // next to alpha 127.5, where 127 and 128 both pass; premultiplied red would come out near
        // 128 and fail.
        EXPECT_NEAR(c.r, param.color.r * 255, 1) << c;
        EXPECT_NEAR(c.g, param.color.g * 255, 1) << c;
        EXPECT_NEAR(c.b, param.color.b * 255, 1) << c;
        EXPECT_NEAR(c.a, param.color.a * 255, 1) << c;
    }
    EXPECT_GT(pixel(image, 32, 32).luminance(), 200);
}

// The last argument turns each case's name into part of the test name. gtest accepts only letters,
// digits and underscores there and requires the names to differ, so a new case needs a unique name
// without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Colors, BackgroundColorTest,
                         ::testing::Values(BackgroundCase{"black", {0, 0, 0, 1}},
                                           BackgroundCase{"graphite", {0.2f, 0.22f, 0.25f, 1}},
                                           BackgroundCase{"sky", {0.4f, 0.7f, 1.0f, 1}},
                                           BackgroundCase{"translucent", {1, 0.5f, 0, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererLookTest, BackgroundTextureCoversTheViewUpright) {
    auto image = std::make_shared<scene::Image>();
    image->width = 2;
    image->height = 2;
    // Top row red, green; bottom row blue, white.
    image->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto texture = scene::Texture::make(image);
    // Nearest sampling without mipmaps keeps each quadrant of the view one flat texel colour, so
    // the samples below can be held to within 2 steps.
    texture->magnification = scene::FilterMode::nearest;
    texture->minification = scene::FilterMode::nearest;
    texture->usesMipmaps = false;
    auto scene = scene::Scene::make();
    // Magenta differs from each of the four texel colours in at least one channel by 255, so a
    // frame that shows the plain colour instead of the texture fails at every sample.
    scene->background()->color = {1, 0, 1, 1};
    scene->background()->texture = texture;
    auto frame = render(*scene, *orthographicCamera());
    struct Expect {
        int x, y, r, g, b;
    };
    // Each texel covers 32 x 32 pixels of the frame. The samples at 8 and 56 sit well inside their
    // quadrants, and a picture flipped in either direction would swap the expected colours.
    for (auto e : {Expect{8, 8, 255, 0, 0}, Expect{56, 8, 0, 255, 0}, Expect{8, 56, 0, 0, 255},
                   Expect{56, 56, 255, 255, 255}}) {
        Rgba c = pixel(frame, e.x, e.y);
        EXPECT_NEAR(c.r, e.r, 2) << "at " << e.x << "," << e.y << ": " << c;
        EXPECT_NEAR(c.g, e.g, 2) << "at " << e.x << "," << e.y << ": " << c;
        EXPECT_NEAR(c.b, e.b, 2) << "at " << e.x << "," << e.y << ": " << c;
    }
}

// One way of making the square see-through. The expected share is the product of the other three
// numbers: 0.5 on the parent and 0.5 on the node give 0.25.
struct OpacityCase {
    const char* name;
    float parentOpacity;
    float nodeOpacity;
    float materialAlpha;  // with alpha mode blend when below 1
    float expected;       // share of the square in the blend
};

class OpacityTest : public RenderTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(OpacityTest, BlendsOverTheBackground) {
    const OpacityCase& param = GetParam();
    // Builds a new scene for each picture, a red square under a parent node over a blue
    // background, so the reference and the tested scene differ only in the three opacity values.
    auto build = [&](float parentOpacity, float nodeOpacity, float alpha) {
        auto scene = scene::Scene::make();
        scene->background()->color = {0, 0, 1, 1};
        auto material = emissiveMaterial({1, 0, 0});
        // Only the material alpha case switches the alpha mode. In the other cases the mode stays
        // as created, so a node opacity below 1 has to bring about the blending by itself.
        if (alpha < 1) {
            material->setAlphaMode(scene::AlphaMode::blend);
            // The base colour stays black, as emissiveMaterial sets it, and only its alpha
            // changes. The red still comes from the emissive colour alone.
            material->setBaseColor({0, 0, 0, alpha});
        }
        auto parent = scene::Node::make("parent");
        parent->setOpacity(parentOpacity);
        auto node = geometryNode(makeQuad(1, 1, material));
        node->setOpacity(nodeOpacity);
        parent->addChildNode(node);
        scene->rootNode()->addChildNode(parent);
        return scene;
    };
    auto camera = orthographicCamera();
    // The fully opaque square is measured first instead of assuming 255, so the check on red below
    // is about the share in the blend and not about how the renderer maps an emissive 1. The
    // temporary scene lives until the end of the whole expression, by which time the pixels have
    // been read back.
    Rgba full = pixel(render(*build(1, 1, 1), *camera), 32, 32);
    Rgba blended =
        pixel(render(*build(param.parentOpacity, param.nodeOpacity, param.materialAlpha), *camera),
              32, 32);
    // For the multiplied case this wants a quarter of the reference red, and blue at 255 * 0.75,
    // about 191, each within 8 steps. At opacity zero red must be near 0 and blue near 255, as if
    // the square were not there.
    EXPECT_NEAR(blended.r, full.r * param.expected, 8) << blended;
    EXPECT_NEAR(blended.b, 255 * (1 - param.expected), 8) << blended;
}

// The inherited case sets opacity on the parent only, so it fails if a node ignores its ancestors.
// The multiplied case tells a product, 0.25, from taking either value alone, 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, OpacityTest,
                         ::testing::Values(OpacityCase{"node", 1, 0.5f, 1, 0.5f},
                                           OpacityCase{"inherited", 0.5f, 1, 1, 0.5f},
                                           OpacityCase{"multiplied", 0.5f, 0.5f, 1, 0.25f},
                                           OpacityCase{"materialAlpha", 1, 1, 0.5f, 0.5f},
                                           OpacityCase{"zero", 0, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererLookTest, OpacityFollowsPresentationValues) {
    // Declared before the scene and the node, so it is destroyed after them and outlives the
    // running fade.
    core::ScopedRunLoop loop;
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 1, 1};
    auto node = geometryNode(makeQuad(1, 1, emissiveMaterial({1, 0, 0})));
    scene->rootNode()->addChildNode(node);
    // A fade running on the node: the frame drawn halfway shows it half faded.
    auto fade = scene::BasicAnimation::make("opacity");
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->duration = 1.0;
    node->addAnimation(fade, "fade");
    auto camera = orthographicCamera();
    // The last argument is the time the frame is drawn for, so no real waiting takes place. The
    // node's own opacity is not touched between the two draws; the difference has to come from the
    // animation.
    Rgba start = pixel(render(*scene, *camera, 64, 64, 0.0), 32, 32);
    Rgba half = pixel(render(*scene, *camera, 64, 64, 0.5), 32, 32);
    EXPECT_GT(start.r, 200);
    // Halfway through a duration of 1.0 the fade from 1 to 0 stands at 0.5, which leaves half the
    // red and lets through half the blue, 127.5. The tolerance of 10 covers rounding and a small
    // deviation in timing.
    EXPECT_NEAR(half.r, start.r * 0.5, 10) << half;
    EXPECT_NEAR(half.b, 127, 10) << half;
}

TEST_F(RendererLookTest, WireframeLeavesBackgroundInsideTheSilhouette) {
    // Both pictures use the same box, turn and camera and differ only in the look, so the solid
    // one can serve as the mask that the wireframe is compared with.
    auto build = [](scene::MaterialLook look) {
        auto scene = scene::Scene::make();
        scene->background()->color = {0, 0, 0, 1};
        auto material = emissiveMaterial({1, 1, 1});
        material->setLook(look);
        auto box = geometryNode(makeBox(1, material));
        // Turned about two axes, so that several faces and the edges between them show rather than
        // one face seen square on.
        box->setEulerAngles({0.5f, 0.7f, 0});
        scene->rootNode()->addChildNode(box);
        return scene;
    };
    auto camera = orthographicCamera();
    auto solid = render(*build(scene::MaterialLook::standard), *camera);
    auto wire = render(*build(scene::MaterialLook::wireframe), *camera);
    // Tells whether a pixel or one of its eight neighbours shows any of the solid cube, since a
    // line along the outline may spill over by a pixel. Clamping keeps the neighbours of border
    // pixels inside the picture, which pixel() needs.
    auto nearSilhouette = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                int px = std::clamp(x + dx, 0, 63), py = std::clamp(y + dy, 0, 63);
                if (pixel(solid, px, py).luminance() > 0) return true;
            }
        }
        return false;
    };
    int inside = 0, backgroundInWire = 0, strayLines = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // A threshold of 40 also counts pixels that a line covers only partly.
            bool drawn = pixel(wire, x, y).luminance() > 40;
            // Only clearly covered pixels count as inside. A faint pixel on the solid cube's rim,
            // with luminance from 1 to 100, goes to the other branch, where nearSilhouette accepts
            // it at once because it is lit itself.
            if (pixel(solid, x, y).luminance() > 100) {
                ++inside;
                if (!drawn) ++backgroundInWire;
            } else if (drawn && !nearSilhouette(x, y)) {
                ++strayLines;
            }
        }
    }
    // Seen without perspective, a unit cube covers at least one square unit, 32 * 32 = 1024 pixels
    // here, so 300 is far below a correct picture. Stopping here keeps the proportions below from
    // being judged on a missing cube.
    ASSERT_GT(inside, 300) << "the solid cube should cover a good part of the view";
    // Most of the silhouette is background between the edges, and there are edges.
    EXPECT_GT(backgroundInWire, inside * 6 / 10);
    // Together with the bound above this limits the lines from both sides. With 1000 inside
    // pixels, between 601 and 959 must be background, so the edges take from 41 to 399: neither a
    // filled cube nor an empty one passes.
    EXPECT_LT(backgroundInWire, inside - 40);
    EXPECT_EQ(strayLines, 0) << "edges stay on the cube";
}

TEST_F(RendererLookTest, DepthColoringIsBrighterNearThanFar) {
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 0, 1};
    auto material = diffuseMaterial({1, 1, 1});
    // Both quads share this material and the scene has no lights, so a difference in brightness
    // between them can come only from their depth.
    material->setLook(scene::MaterialLook::depthColor);
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1.5f, 1.5f, material), {-1, 0, 0}));
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1.5f, 1.5f, material), {1, 0, -4}));
    auto camera = perspectiveCamera({0, 0, 5}, {0, 0, -1}, 50);
    auto image = render(*scene, *camera);
    Rgba nearPixel = pixel(image, 16, 32);
    Rgba farPixel = pixel(image, 46, 32);
    EXPECT_GT(nearPixel.luminance(), farPixel.luminance() + 60)
        << "near " << nearPixel << " far " << farPixel;
    EXPECT_GT(farPixel.a, 250) << "the far plane is drawn, only darker";
}

// A stage's floor reaches far behind the characters; the depth look's shades spread over the
// surfaces that wear it, not over the floor's depth, or every character turns one grey.
TEST_F(RendererLookTest, DepthColoringSpansOnlyTheSurfacesWithTheLook) {
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 0, 1};
    auto material = diffuseMaterial({1, 1, 1});
    // Only the two small quads wear the look; the large one behind them keeps the standard look
    // and so must not take part in the range of shades.
    material->setLook(scene::MaterialLook::depthColor);
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1.5f, 1.5f, material), {-1, 0, 0}));
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1.5f, 1.5f, material), {1, 0, -1}));
    scene->rootNode()->addChildNode(
        geometryNode(makeQuad(200, 200, diffuseMaterial({0.2f, 0.2f, 0.2f})), {0, 0, -80}));
    auto camera = perspectiveCamera({0, 0, 5}, {0, 0, -1}, 50);
    auto image = render(*scene, *camera);
    Rgba nearPixel = pixel(image, 18, 32);
    Rgba farPixel = pixel(image, 44, 32);
    // The quads are 5 and 6 units from the camera and the large one is 85 away. Spread over all of
    // that depth, one unit would be 1/80 of the range, about 3 of 255 steps; a difference above
    // 100 needs the range to fit the two quads alone.
    EXPECT_GT(nearPixel.luminance(), farPixel.luminance() + 100)
        << "near " << nearPixel << " far " << farPixel;
}

TEST_F(RendererLookTest, NormalColoringShowsTheNormal) {
    auto scene = scene::Scene::make();
    auto material = diffuseMaterial({1, 1, 1});
    material->setLook(scene::MaterialLook::normalColor);
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1, 1, material)));
    // Neither the quad nor this camera is rotated, so the normal is the same in world space and in
    // view space, and the expected colour holds for both.
    auto image = render(*scene, *orthographicCamera());
    // A normal of (0, 0, 1) maps to (0.5, 0.5, 1).
    Rgba c = pixel(image, 32, 32);
    EXPECT_NEAR(c.r, 128, 3) << c;
    EXPECT_NEAR(c.g, 128, 3) << c;
    EXPECT_NEAR(c.b, 255, 3) << c;
}

// A plane with a box above it, lit from above and to the side, so the shadow falls on the plane
// beside the box where the camera sees it.
struct ShadowStage {
    scene::ScenePtr scene = scene::Scene::make();
    scene::NodePtr camera = perspectiveCamera({0, 4, 7}, {0, 0, 0}, 50);
    // Kept so that a test can switch the shadow off and draw the same stage again for comparison.
    scene::NodePtr sun;
    // World position on the plane, at y = 0, of the middle of the box's shadow. It depends on the
    // light type and is worked out in the constructor.
    glm::vec3 shadowCenter;

    explicit ShadowStage(scene::LightType type = scene::LightType::directional) {
        scene->background()->color = {0, 0, 0, 1};
        auto plane = geometryNode(makeQuad(12, 12, diffuseMaterial({0.8f, 0.8f, 0.8f})));
        // The quad is built facing +z; a turn of -90 degrees about x makes it face +y and lie flat
        // at y = 0.
        plane->setEulerAngles({-glm::radians(90.0f), 0, 0});
        scene->rootNode()->addChildNode(plane);
        glm::vec3 center(-1, 1.5f, 0);
        auto box = geometryNode(makeBox(1, diffuseMaterial({0.8f, 0.2f, 0.2f})), center);
        // The box is the root's second child, after the plane. The one-sided sheet test removes it
        // by that index, so the order of these additions matters.
        scene->rootNode()->addChildNode(box);
        sun = lightNode(type);
        // About (-3.54, 3.54, 0). A directional light uses only the direction from here to the
        // origin, while for a spot the place itself shifts the shadow.
        glm::vec3 position = glm::normalize(glm::vec3(-1, 1, 0)) * 5.0f;
        aim(*sun, position, glm::vec3(0));
        sun->light->castsShadow = true;
        sun->light->spotOuterAngle = 90;
        sun->light->spotInnerAngle = 80;
        scene->rootNode()->addChildNode(sun);
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 100));
        // Where the line from the light through the box's centre meets the plane.
        glm::vec3 direction = type == scene::LightType::directional
                                  ? glm::normalize(glm::vec3(1, -1, 0))
                                  : glm::normalize(center - position);
        // Follows the light ray from the box's centre down to y = 0, which needs a direction that
        // points downwards. The directional light moves 1.5 down and 1.5 along x, giving (0.5, 0,
        // 0); the spot's flatter ray ends near (0.87, 0, 0).
        shadowCenter = center + direction * (center.y / -direction.y);
    }

    // Gives the pixel that shows a world point in a square picture of this size, with y running
    // down like the image rows. The size must equal the width and height passed to render(). The
    // result is not clamped, so the point has to be in view.
    glm::ivec2 onScreen(const glm::vec3& world, int size) const {
        auto projection = scene::ViewProjection::make(*camera, {0, 0, float(size), float(size)}, 0);
        glm::vec3 p = projection->projectPoint(world);
        return {int(p.x), int(p.y)};
    }
};

class ShadowTest : public RenderTest, public ::testing::WithParamInterface<scene::LightType> {};

TEST_P(ShadowTest, DarkensThePlaneUnderAnObject) {
    ShadowStage stage(GetParam());
    auto shadowed = render(*stage.scene, *stage.camera, 96, 96);
    // Nothing else changes between the two draws, so a difference at the same pixel is the shadow
    // and not shading or perspective.
    stage.sun->light->castsShadow = false;
    auto unshadowed = render(*stage.scene, *stage.camera, 96, 96);

    glm::ivec2 inShadow = stage.onScreen(stage.shadowCenter, 96);
    // A point on the plane towards the camera at z = 2.5. The light has no z component, so the
    // directional shadow keeps to the box's width, z from -0.5 to 0.5, and the spot's spreads to
    // little more than 1.
    glm::ivec2 away = stage.onScreen({-2.5f, 0, 2.5f}, 96);
    Rgba dark = pixel(shadowed, inShadow.x, inShadow.y);
    Rgba lit = pixel(unshadowed, inShadow.x, inShadow.y);
    EXPECT_LT(dark.luminance(), lit.luminance() * 6 / 10) << "shadow " << dark << " lit " << lit;
    EXPECT_GT(dark.luminance(), 5) << "the ambient light still reaches the shadow";
    Rgba awayShadowed = pixel(shadowed, away.x, away.y);
    Rgba awayLit = pixel(unshadowed, away.x, away.y);
    EXPECT_NEAR(awayShadowed.luminance(), awayLit.luminance(), 4)
        << "no shadow where nothing is in the way";
    // Makes sure that the equality above compares two lit pixels and not two black ones.
    EXPECT_GT(awayLit.luminance(), 60);
}

// A one-sided sheet casts a shadow only from its front, as it is only drawn from its front; a
// two-sided one from either side.
TEST_F(RenderTest, OneSidedSheetsCastShadowsFromTheirFrontOnly) {
    struct Case {
        const char* name;
        float turn;  // about x: -90 faces the sheet up, to the light; 90 down, away from it
        bool doubleSided;
        // Whether the plane below the sheet is expected to darken.
        bool casts;
    };
    const Case cases[] = {
        {"front to the light", -90, false, true},
        {"back to the light", 90, false, false},
        {"back to the light, two-sided", 90, true, true},
    };
    for (const Case& c : cases) {
        ShadowStage stage;
        // The box makes way for a sheet of its size at its centre's height.
        auto nodes = stage.scene->rootNode()->childNodes();
        // Index 1 is the box, because the stage adds the plane first and the box second.
        nodes[1]->removeFromParentNode();
        auto material = diffuseMaterial({0.8f, 0.2f, 0.2f});
        material->setDoubleSided(c.doubleSided);
        auto sheet = geometryNode(makeQuad(1, 1, material), {-1, 1.5f, 0});
        // The sheet's middle is where the box's was, so shadowCenter still marks the middle of its
        // shadow.
        sheet->setEulerAngles({glm::radians(c.turn), 0, 0});
        stage.scene->rootNode()->addChildNode(sheet);

        auto shadowed = render(*stage.scene, *stage.camera, 96, 96);
        stage.sun->light->castsShadow = false;
        auto unshadowed = render(*stage.scene, *stage.camera, 96, 96);
        glm::ivec2 at = stage.onScreen(stage.shadowCenter, 96);
        int dark = pixel(shadowed, at.x, at.y).luminance();
        int lit = pixel(unshadowed, at.x, at.y).luminance();
        if (c.casts) {
            EXPECT_LT(dark, lit * 6 / 10) << c.name;
        } else {
            // Without a shadow the two draws must agree within 4 steps, which also fails if the
            // sheet leaves a faint one.
            EXPECT_NEAR(dark, lit, 4) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lights, ShadowTest,
                         ::testing::Values(scene::LightType::directional, scene::LightType::spot),
                         [](const auto& info) {
                             // Any light type other than spot is named directional here. Adding a
                             // third type to the values needs its own name, since gtest refuses
                             // duplicates.
                             return info.param == scene::LightType::spot ? "spot" : "directional";
                         });

TEST_F(RendererLookTest, ShadowEdgesAreSoft) {
    ShadowStage stage;
    RenderSettings settings;
    // A small map makes each of its texels cover more of the plane. The setting has to be in place
    // before the draw below.
    settings.shadowMapSize = 256;
    renderer->setSettings(settings);
    auto image = render(*stage.scene, *stage.camera, 128, 128);
    // Along a line across the shadow's edge on the plane, some pixels lie between dark and lit.
    glm::ivec2 a = stage.onScreen(stage.shadowCenter, 128);
    // The box's shadow reaches z = 0.5, so a line from its middle to z = 1.5 leaves the shadow
    // about a third of the way along in world space and ends on lit plane.
    glm::ivec2 b = stage.onScreen(stage.shadowCenter + glm::vec3(0, 0, 1.5f), 128);
    int darkest = 255, brightest = 0, between = 0;
    std::vector<int> values;
    // Takes 33 samples including both ends. The line is only about 15 pixels long, so no step of
    // the edge is skipped, though one pixel may be read more than once.
    for (int i = 0; i <= 32; ++i) {
        glm::vec2 p = glm::mix(glm::vec2(a), glm::vec2(b), i / 32.0f);
        values.push_back(pixel(image, int(p.x), int(p.y)).luminance());
    }
    for (int v : values) {
        darkest = std::min(darkest, v);
        brightest = std::max(brightest, v);
    }
    for (int v : values) {
        // Counts samples in the middle three fifths of the range. With 20 as the darkest and 120
        // as the brightest, those strictly between 40 and 100 count; a hard edge would jump over
        // that band.
        if (v > darkest + (brightest - darkest) / 5 && v < brightest - (brightest - darkest) / 5)
            ++between;
    }
    // Shows that the line really crosses from shadow to light; without that contrast the count
    // below would mean little.
    EXPECT_GT(brightest - darkest, 40);
    EXPECT_GE(between, 1);
}

// The monster theme's modifier: faces at a steep angle to a fixed light get 12 % darker.
constexpr const char* kMonsterModifier = R"(
vec3 lightWorldPos = vec3(3.0, 5.0, 10.0);
vec3 lightWorldTarget = vec3(0.0, 0.0, 0.0);
float shadowOnPoint = 0.5;
float shadowPercentage = 0.12;
vec3 shadowColor = vec3(0.0);
vec3 lightDirection = normalize(lightWorldTarget - lightWorldPos);
vec3 worldNormal = normalize((frame.inverseViewTransform * vec4(surface.viewNormal, 0.0)).xyz);
float absDot = abs(dot(lightDirection, worldNormal));
if (absDot < shadowOnPoint) {
    surface.diffuse.rgb = surface.diffuse.rgb * (1.0 - shadowPercentage) +
                          shadowColor * shadowPercentage;
}
)";

TEST_F(RendererLookTest, MonsterModifierDarkensFacesTurnedAwayFromItsLight) {
    auto build = [](const std::string& modifier) {
        auto scene = scene::Scene::make();
        auto material = diffuseMaterial({0.25f, 0.25f, 0.25f});
        material->setSurfaceShaderModifier(modifier);
        scene->rootNode()->addChildNode(geometryNode(makeBox(1.2f, material)));
        // Ambient light is the only light, so no lamp of the scene itself shades the faces by
        // their angle and the modifier's fixed direction has to account for the change.
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 1000));
        return scene;
    };
    // Seen from the front, above and right: the +z face has |dot| 0.87 with the light, the +y
    // face 0.43 and the +x face 0.26.
    auto camera = perspectiveCamera({2.5f, 2.5f, 3.5f}, {0, 0, 0}, 45);
    auto plain = render(*build(""), *camera, 96, 96);
    // The light direction is (3, 5, 10) normalised, of length 11.58 before that. The top face gets
    // 5 / 11.58 = 0.43, below the modifier's 0.5, so its diffuse colour is scaled by 0.88; the
    // front gets 10 / 11.58 and stays.
    auto modified = render(*build(kMonsterModifier), *camera, 96, 96);
    // The viewport must match the 96 x 96 pictures, or the face centres would land on the wrong
    // pixels.
    auto projection = scene::ViewProjection::make(*camera, {0, 0, 96, 96}, 0);
    auto at = [&](const glm::vec3& world) {
        glm::vec3 p = projection->projectPoint(world);
        return glm::ivec2(int(p.x), int(p.y));
    };
    struct Face {
        const char* name;
        glm::vec3 point;
        bool darkened;
    };
    // The box has side 1.2, so 0.6 along an axis is the centre of that face, away from edges where
    // two faces could mix in one pixel.
    for (const Face& face : {Face{"front", {0, 0, 0.6f}, false}, Face{"top", {0, 0.6f, 0}, true},
                             Face{"right", {0.6f, 0, 0}, true}}) {
        glm::ivec2 p = at(face.point);
        Rgba before = pixel(plain, p.x, p.y);
        Rgba after = pixel(modified, p.x, p.y);
        // A face that is out of view or nearly black could not show the darkening, so the test
        // stops here instead of comparing such pixels.
        ASSERT_GT(before.luminance(), 60) << face.name << " face should be visible";
        if (face.darkened) {
            EXPECT_LT(after.luminance(), before.luminance() - 4)
                << face.name << ": " << before << " -> " << after;
        } else {
            EXPECT_NEAR(after.luminance(), before.luminance(), 1)
                << face.name << ": " << before << " -> " << after;
        }
    }
}

TEST_F(RendererLookTest, SpotLightLightsOnlyInsideItsCone) {
    auto scene = scene::Scene::make();
    scene->rootNode()->addChildNode(geometryNode(makeQuad(4, 4, diffuseMaterial({1, 1, 1}))));
    auto spot = lightNode(scene::LightType::spot, 1000);
    spot->light->spotInnerAngle = 10;
    spot->light->spotOuterAngle = 20;
    aim(*spot, {0, 0, 3}, {0, 0, 0});
    scene->rootNode()->addChildNode(spot);
    // At scale 2 the view spans 4 units, 16 pixels per unit, and the 4 x 4 plane fills it. Pixel
    // (5, 5) is about 2.34 units from the centre; from a light 3 units away that is 38 degrees off
    // the axis, well beyond the outer angle.
    auto image = render(*scene, *orthographicCamera(2.0f));
    EXPECT_GT(pixel(image, 32, 32).luminance(), 150);
    EXPECT_LT(pixel(image, 5, 5).luminance(), 30);
}

TEST_F(RendererLookTest, ALightTurnedIntoASpotGetsItsCone) {
    // Drawn first under a directional light (a program without falloffs), then with the same
    // material and light count under a spot: the program must be the one with cones.
    auto material = diffuseMaterial({1, 1, 1});
    auto scene = scene::Scene::make();
    scene->rootNode()->addChildNode(geometryNode(makeQuad(4, 4, material)));
    auto light = lightNode(scene::LightType::directional, 1000);
    aim(*light, {0, 0, 3}, {0, 0, 0});
    scene->rootNode()->addChildNode(light);
    auto lit = render(*scene, *orthographicCamera(2.0f));
    // The corner has to be bright under the directional light first, so that its darkness in the
    // second picture can be put down to the cone.
    EXPECT_GT(pixel(lit, 5, 5).luminance(), 150);

    // The light is changed in place: scene, material and renderer are the ones just used, so
    // whatever the renderer kept from the first draw must not be reused for the new type.
    light->light->type = scene::LightType::spot;
    light->light->spotInnerAngle = 10;
    light->light->spotOuterAngle = 20;
    auto cone = render(*scene, *orthographicCamera(2.0f));
    EXPECT_GT(pixel(cone, 32, 32).luminance(), 150);
    EXPECT_LT(pixel(cone, 5, 5).luminance(), 30);
}

TEST_F(RendererLookTest, PointLightFadesOutAtItsRange) {
    auto scene = scene::Scene::make();
    scene->rootNode()->addChildNode(geometryNode(makeQuad(4, 4, diffuseMaterial({1, 1, 1}))));
    auto point = lightNode(scene::LightType::point, 1000);
    point->light->range = 2.5f;
    point->setPosition({-1.5f, 0, 1});
    scene->rootNode()->addChildNode(point);
    auto image = render(*scene, *orthographicCamera(2.0f));
    // Near the light the plane is lit, at the far side (beyond the range) it is not.
    EXPECT_GT(pixel(image, 14, 32).luminance(), 120);
    EXPECT_LT(pixel(image, 60, 32).luminance(), 30);
}

TEST_F(RendererLookTest, DirectionalAndPointLightsEachCountOnce) {
    // The point light comes first in the tree; the directional one must still light the whole
    // plane once, and the point light only near itself.
    auto sceneLitBy = [](bool withPoint) {
        auto scene = scene::Scene::make();
        scene->rootNode()->addChildNode(geometryNode(makeQuad(4, 4, diffuseMaterial({1, 1, 1}))));
        // Added before the directional light on purpose, so the two scenes differ in which light
        // the tree yields first.
        if (withPoint) {
            auto point = lightNode(scene::LightType::point, 600);
            point->light->range = 2.5f;
            point->setPosition({-1.5f, 0, 1});
            scene->rootNode()->addChildNode(point);
        }
        auto sun = lightNode(scene::LightType::directional, 300);
        aim(*sun, {0, 0, 3}, {0, 0, 0});
        scene->rootNode()->addChildNode(sun);
        return scene;
    };
    auto sunOnly = render(*sceneLitBy(false), *orthographicCamera(2.0f));
    auto both = render(*sceneLitBy(true), *orthographicCamera(2.0f));
    EXPECT_GT(pixel(sunOnly, 60, 32).luminance(), 40);
    // Pixel 60 lies beyond the point light's range, so both pictures must match there. A
    // directional light counted twice, or one given the point light's range, would change it.
    EXPECT_NEAR(pixel(both, 60, 32).luminance(), pixel(sunOnly, 60, 32).luminance(), 1);
    EXPECT_GT(pixel(both, 14, 32).luminance(), pixel(sunOnly, 14, 32).luminance() + 40);
}

TEST_F(RendererLookTest, MetalsReflectTheEnvironment) {
    auto scene = scene::Scene::make();
    auto gold = scene::Material::make("gold");
    gold->setBaseColor({1.0f, 0.77f, 0.34f, 1});
    gold->setMetallic(1);
    gold->setRoughness(0.3f);
    auto box = geometryNode(makeBox(1.2f, gold));
    box->setEulerAngles({0.4f, 0.6f, 0});
    scene->rootNode()->addChildNode(box);
    // No lights at all: what shows is the sky's reflection, tinted by the metal.
    auto image = render(*scene, *perspectiveCamera({0, 0.5f, 4}, {0, 0, 0}, 40));
    // Starts as black, and a pixel replaces it only when strictly brighter. The scan takes in the
    // background too, so that has to stay darker than the reflection for this to pick the metal.
    Rgba brightest;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (pixel(image, x, y).luminance() > brightest.luminance())
                brightest = pixel(image, x, y);
        }
    }
    EXPECT_GT(brightest.luminance(), 100) << brightest;
    // The metal's red is 1.0 and its blue 0.34, so its tint has to pull the reflection towards
    // red.
    EXPECT_GT(brightest.r, brightest.b + 30) << "gold tints the reflection: " << brightest;
}

TEST_F(RendererLookTest, MultiplyLayerFollowsItsContentsTransform) {
    auto halves = std::make_shared<scene::Image>();
    halves->width = 2;
    halves->height = 1;
    halves->pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    auto texture = scene::Texture::make(halves);
    texture->magnification = scene::FilterMode::nearest;
    texture->minification = scene::FilterMode::nearest;
    texture->usesMipmaps = false;
    // The shifted transform moves u up to 1.5. Repeating brings the part past 1 back to the black
    // texel; clamping would leave it white.
    texture->wrapS = scene::WrapMode::repeat;
    auto build = [&](const glm::mat3& transform, float intensity) {
        auto scene = scene::Scene::make();
        auto material = emissiveMaterial({1, 1, 1});
        scene::MultiplyProperty multiply;
        multiply.texture = texture;
        multiply.contentsTransform = transform;
        multiply.intensity = intensity;
        material->setMultiply(multiply);
        scene->rootNode()->addChildNode(geometryNode(makeQuad(2, 2, material)));
        return scene;
    };
    auto camera = orthographicCamera();
    glm::mat3 shifted(1.0f);
    // glm matrices are indexed by column, so this sets the translation column. Pixel 16 has u of
    // about 0.26 and moves to 0.76, the white texel; pixel 48 moves from 0.76 to 1.26, which wraps
    // to 0.26, the black one.
    shifted[2] = glm::vec3(0.5f, 0, 1);  // u' = u + 0.5
    auto plain = render(*build(glm::mat3(1.0f), 1), *camera);
    auto moved = render(*build(shifted, 1), *camera);
    auto faint = render(*build(glm::mat3(1.0f), 0.1f), *camera);
    EXPECT_LT(pixel(plain, 16, 32).luminance(), 20);
    EXPECT_GT(pixel(plain, 48, 32).luminance(), 200);
    EXPECT_GT(pixel(moved, 16, 32).luminance(), 200);
    EXPECT_LT(pixel(moved, 48, 32).luminance(), 20);
    // At intensity 0.1 the black half only dims the surface a little.
    EXPECT_GT(pixel(faint, 16, 32).luminance(), 180);
}

// Shares one textured scene between tests that differ only in the texels they pass. Deriving from
// RendererLookTest brings in the context and renderer handling, while the tests still form a suite
// of their own.
class BaseColorTextureTest : public RendererLookTest {
protected:
    // A square filling the view, lit by ambient light alone, its base colour a 1 x 2 picture
    // (`pixels`: the top pixel's RGBA, then the bottom one's) sampled nearest.
    scene::Image renderTexturedSquare(std::vector<std::uint8_t> pixels) {
        auto image = std::make_shared<scene::Image>();
        image->width = 1;
        image->height = 2;
        // The picture is 1 x 2 with four bytes per pixel, so callers must pass exactly 8 values.
        image->pixels = std::move(pixels);
        auto texture = scene::Texture::make(image);
        texture->magnification = scene::FilterMode::nearest;
        texture->minification = scene::FilterMode::nearest;
        texture->usesMipmaps = false;
        // An emissive colour of black means no glow, which leaves the ambient light on the base
        // colour as the source of what is seen.
        auto material = emissiveMaterial({0, 0, 0});
        material->setBaseColorTexture(texture);
        // emissiveMaterial leaves the base colour black; white is set so that the texture's own
        // colours come through.
        material->setBaseColor({1, 1, 1, 1});
        auto scene = scene::Scene::make();
        scene->rootNode()->addChildNode(geometryNode(makeQuad(2, 2, material)));
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 1000));
        return render(*scene, *orthographicCamera());
    }
};

TEST_F(BaseColorTextureTest, IsSampledUpright) {
    auto frame = renderTexturedSquare({255, 0, 0, 255, 0, 0, 255, 255});  // red above blue
    Rgba top = pixel(frame, 32, 10), bottom = pixel(frame, 32, 54);
    // Compares channels with each other rather than with 255, because the picture is lit and its
    // absolute brightness depends on the lighting.
    EXPECT_GT(top.r, top.b + 100) << top;
    EXPECT_GT(bottom.b, bottom.r + 100) << bottom;
}

TEST_F(BaseColorTextureTest, GreyPicturesAreSampledAsGrey) {
    // Grey pictures are kept in one channel; sampled, all three colours and alpha come back.
    auto frame = renderTexturedSquare({255, 255, 255, 255, 60, 60, 60, 255});  // white, dark grey
    Rgba top = pixel(frame, 32, 10), bottom = pixel(frame, 32, 54);
    EXPECT_GT(top.luminance(), 200) << top;
    EXPECT_LT(bottom.luminance(), top.luminance() - 60) << bottom;
    // In GL ES a texture with only a red channel samples as (r, 0, 0, 1), so a grey that was not
    // spread to the other channels would come out red and fail here.
    for (const Rgba& p : {top, bottom}) {
        EXPECT_NEAR(p.r, p.g, 2) << p;
        EXPECT_NEAR(p.r, p.b, 2) << p;
        EXPECT_EQ(p.a, 255) << p;
    }
}

TEST_F(RendererLookTest, AlphaMaskCutsOutBelowTheCutoff) {
    auto image = std::make_shared<scene::Image>();
    image->width = 2;
    image->height = 1;
    // The left alpha is 40 / 255, about 0.16, below the cutoff of 0.5; the right one is 1.
    image->pixels = {255, 255, 255, 40, 255, 255, 255, 255};  // left nearly clear, right solid
    auto texture = scene::Texture::make(image);
    texture->magnification = scene::FilterMode::nearest;
    texture->minification = scene::FilterMode::nearest;
    texture->usesMipmaps = false;
    auto build = [&](scene::AlphaMode mode) {
        auto material = emissiveMaterial({1, 1, 1});
        material->setBaseColorTexture(texture);
        material->setAlphaMode(mode);
        material->setAlphaCutoff(0.5f);
        auto scene = scene::Scene::make();
        scene->background()->color = {0, 0, 1, 1};
        scene->rootNode()->addChildNode(geometryNode(makeQuad(2, 2, material)));
        return scene;
    };
    auto camera = orthographicCamera();
    auto masked = render(*build(scene::AlphaMode::mask), *camera);
    EXPECT_EQ(pixel(masked, 16, 32).b, 255) << "cut out: the background shows";
    EXPECT_GT(pixel(masked, 48, 32).r, 200);
    auto opaque = render(*build(scene::AlphaMode::opaque), *camera);
    // The background has no red, so red here means that the quad was drawn despite its low alpha
    // and the cutoff that is still set.
    EXPECT_GT(pixel(opaque, 16, 32).r, 200) << "opaque materials ignore alpha";
}

TEST_F(RendererLookTest, TransparentObjectsBlendBackToFront) {
    auto scene = scene::Scene::make();
    scene->background()->color = {0, 0, 0, 1};
    // Added near first, so drawing in tree order would get the blend wrong.
    auto nearQuad = geometryNode(makeQuad(1, 1, emissiveMaterial({1, 0, 0})), {0, 0, 1});
    nearQuad->setOpacity(0.5f);
    auto farQuad = geometryNode(makeQuad(1, 1, emissiveMaterial({0, 1, 0})), {0, 0, -1});
    farQuad->setOpacity(0.5f);
    scene->rootNode()->addChildNode(nearQuad);
    scene->rootNode()->addChildNode(farQuad);
    // An opaque quad behind both, drawn first whatever the order.
    scene->rootNode()->addChildNode(
        geometryNode(makeQuad(0.5f, 0.5f, emissiveMaterial({0, 0, 1})), {0, 0, -2}));
    auto image = render(*scene, *orthographicCamera());
    // Pixel (20, 20) is about 0.36 units from the middle on each axis: on both half-transparent
    // quads, which reach 0.5, but off the opaque one, which reaches 0.25. In the wrong order green
    // would get the half and red the quarter.
    Rgba both = pixel(image, 20, 20);
    // Near over far: red gets half, green a quarter.
    EXPECT_GT(both.r, both.g + 20) << both;
    EXPECT_GT(both.g, 40) << "the far quad shows through the near one: " << both;
    Rgba all = pixel(image, 32, 32);
    // Two layers of opacity 0.5 let through 0.5 * 0.5, a quarter of the blue, about 64 of 255 at
    // most.
    EXPECT_GT(all.b, 40) << "the opaque quad shows through both: " << all;
}

TEST_F(RendererLookTest, BackFacesShowOnlyOnDoubleSidedMaterials) {
    for (bool doubleSided : {false, true}) {
        auto scene = scene::Scene::make();
        auto material = emissiveMaterial({1, 1, 1});
        material->setDoubleSided(doubleSided);
        auto quad = geometryNode(makeQuad(1, 1, material));
        quad->setEulerAngles({0, glm::radians(180.0f), 0});  // turned away from the camera
        scene->rootNode()->addChildNode(quad);
        auto image = render(*scene, *orthographicCamera());
        // One comparison covers both rounds: the centre must be bright when the material is
        // double-sided and must not be when it is not.
        EXPECT_EQ(pixel(image, 32, 32).luminance() > 200, doubleSided)
            << "double-sided " << doubleSided;
    }
}

TEST_F(RendererLookTest, MultisamplingSmoothsEdges) {
    auto build = [] {
        auto scene = scene::Scene::make();
        auto quad = geometryNode(makeQuad(1, 1, emissiveMaterial({1, 1, 1})));
        // The slant matters. Unrotated, the edges would fall exactly on pixel borders 16 and 48,
        // and even a multisampled picture would have no partly covered pixels to count.
        quad->setEulerAngles({0, 0, 0.3f});
        scene->rootNode()->addChildNode(quad);
        return scene;
    };
    auto countPartial = [](const scene::Image& image) {
        int partial = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                int l = pixel(image, x, y).luminance();
                // A white square on a dark background gives values near either end; those from 31
                // to 199 are pixels that it covers only in part.
                if (l > 30 && l < 200) ++partial;
            }
        }
        return partial;
    };
    auto camera = orthographicCamera();
    // Drawn with the fresh renderer's default settings, so it has to come before setSettings and
    // relies on the default using more than one sample.
    auto smooth = render(*build(), *camera);
    RenderSettings single;
    single.sampleCount = 1;
    renderer->setSettings(single);
    auto jagged = render(*build(), *camera);
    EXPECT_GT(countPartial(smooth), 40);
    // With one sample per pixel, each pixel is either fully the square or fully background, so not
    // one partial value is allowed.
    EXPECT_EQ(countPartial(jagged), 0);
}

TEST_F(RendererLookTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
    auto scene = scene::Scene::make();
    auto parent = scene::Node::make("parent");
    parent->addChildNode(geometryNode(makeQuad(1, 1, emissiveMaterial({1, 1, 1}))));
    scene->rootNode()->addChildNode(parent);
    auto camera = orthographicCamera();
    EXPECT_GT(pixel(render(*scene, *camera), 32, 32).luminance(), 200);
    // Only the parent is hidden; the quad's own flag is untouched. The scene has already been
    // drawn once, so the renderer must also pick up the change on the next draw.
    parent->setHidden(true);
    EXPECT_LT(pixel(render(*scene, *camera), 32, 32).luminance(), 5);
}

}  // namespace
}  // namespace render::test
