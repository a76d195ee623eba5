// Gathering a frame from the scene graph (no GL needed): inherited opacity, hidden subtrees,
// transparency, lights and the shadow light, and the bounds shadows and depth colouring use.

#include <gtest/gtest.h>

#include "platform/render/DrawList.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Builds small node trees in memory, runs DrawList::build on each with an identity matrix, and
// reads the resulting items, lights, ambient colour, bounds and depths. Items and lights are
// checked by index, so the order in which children are added to the root is part of each
// expectation. Items hold addresses into the nodes and geometries they came from, so the tree has
// to outlive the list. One test also calls orderLightsForShading, which has to come after build
// because it rearranges the lights that build collected.
TEST(DrawList, MultipliesOpacityDownTheTreeAndSkipsHiddenSubtreesAndInvisibleGeometry) {
    auto root = scene::Node::make("root");
    auto material = diffuseMaterial({1, 1, 1});
    auto a = scene::Node::make("a");
    a->setOpacity(0.5f);
    auto a1 = geometryNode(makeQuad(1, 1, material));
    a1->setOpacity(0.5f);
    a->addChildNode(a1);
    auto sibling = geometryNode(makeQuad(1, 1, material));  // after a's subtree: opacity 1
    auto hidden = scene::Node::make("hidden");
    hidden->setHidden(true);
    hidden->addChildNode(geometryNode(makeQuad(1, 1, material)));
    auto clear = scene::Node::make("clear");
    clear->setOpacity(0);
    clear->addChildNode(geometryNode(makeQuad(1, 1, material)));
    // A light under a faded-out node still shines.
    clear->addChildNode(lightNode(scene::LightType::ambient, 1000));
    root->addChildNode(a);
    root->addChildNode(hidden);
    root->addChildNode(clear);
    root->addChildNode(sibling);

    DrawList list;
    list.build(*root, 0, glm::mat4(1.0f));
    // Four quads are in the tree, but the one under the hidden node and the one under the node
    // with opacity 0 give no item.
    ASSERT_EQ(list.items.size(), 2u);
    // 0.5 from the parent times 0.5 from the node itself; anything below 1 makes the item
    // transparent although its material is not.
    EXPECT_FLOAT_EQ(list.items[0].opacity, 0.25f);
    EXPECT_TRUE(list.items[0].isTransparent);
    EXPECT_FLOAT_EQ(list.items[1].opacity, 1.0f);
    EXPECT_FALSE(list.items[1].isTransparent);
    // Compares the address of the node's geometry member, not of the geometry it holds.
    EXPECT_EQ(list.items[1].geometry, &sibling->geometry);
    EXPECT_EQ(list.ambient, glm::vec3(1.0f));
    EXPECT_TRUE(list.hasAnyLight);
}

TEST(DrawList, OneItemPerElementWithItsMaterial) {
    auto geometry = makeQuad(1, 1, diffuseMaterial({1, 1, 1}));
    auto blend = diffuseMaterial({1, 1, 1});
    blend->setAlphaMode(scene::AlphaMode::blend);
    // This is a copy, so the geometry keeps its single element until setElements is called below.
    auto elements = geometry->elements();
    elements.push_back(elements[0]);
    elements.push_back(elements[0]);
    elements.push_back(scene::GeometryElement());  // empty: nothing to draw
    geometry->setElements(elements);
    // Two materials for four elements: element 0 gets the opaque one, elements 1 and 2 the
    // blending one.
    geometry->setMaterials({geometry->firstMaterial(), blend});
    auto root = scene::Node::make();
    root->addChildNode(geometryNode(geometry, {0, 0, -5}));
    DrawList list;
    list.build(*root, 0, glm::mat4(1.0f));
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].material, &geometry->materials()[0]);
    EXPECT_FALSE(list.items[0].isTransparent);
    // Elements past the materials use the last one.
    EXPECT_EQ(list.items[2].material, &geometry->materials()[1]);
    EXPECT_TRUE(list.items[2].isTransparent);
    // With the identity matrix the view looks down -z from the origin, so z = -5 is a depth of 5.
    EXPECT_FLOAT_EQ(list.items[0].viewDepth, 5.0f);
}

TEST(DrawList, CollectsLightsAmbientAndTheFirstShadowCaster) {
    auto root = scene::Node::make();
    auto ambient = lightNode(scene::LightType::ambient, 500);
    ambient->light->color = {1, 0.5f, 0, 1};
    auto point = lightNode(scene::LightType::point, 2000);
    point->light->castsShadow = true;  // point lights cast no shadow here
    point->setPosition({1, 2, 3});
    auto spot = lightNode(scene::LightType::spot);
    spot->light->castsShadow = true;
    spot->light->spotInnerAngle = 20;
    spot->light->spotOuterAngle = 60;
    auto sun = lightNode(scene::LightType::directional);
    sun->light->castsShadow = true;
    sun->setEulerAngles({-glm::radians(90.0f), 0, 0});  // -z turned to point down
    // The ambient light only adds to the ambient sum and takes no place in the list, so the
    // indices below are point 0, spot 1 and sun 2.
    for (const auto& n : {ambient, point, spot, sun})
        root->addChildNode(n);

    DrawList list;
    list.build(*root, 0, glm::mat4(1.0f));
    EXPECT_TRUE(list.hasAnyLight);
    // Intensity 1000 counts as 1, so 500 halves the colour: (1, 0.5, 0) becomes (0.5, 0.25, 0).
    EXPECT_EQ(list.ambient, glm::vec3(0.5f, 0.25f, 0));
    ASSERT_EQ(list.lights.size(), 3u);
    EXPECT_EQ(list.lights[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(list.lights[0].radiance, glm::vec3(2.0f));
    // The point light asks for a shadow first but is passed over; the spot at index 1 then wins
    // over the sun, which comes later.
    EXPECT_EQ(list.shadowLight, 1);
    // The light's angles are full cone angles in degrees, while the list stores the cosine of half
    // of each: 60 gives cos 30, 20 gives cos 10.
    EXPECT_NEAR(list.lights[1].cosOuter, std::cos(glm::radians(30.0f)), 1e-5);
    EXPECT_NEAR(list.lights[1].cosInner, std::cos(glm::radians(10.0f)), 1e-5);
    EXPECT_NEAR(list.lights[2].direction.y, -1.0f, 1e-5);
}

TEST(DrawList, DirectionalLightsComeFirstAndTheShadowLightIsFollowed) {
    auto root = scene::Node::make();
    auto dark = lightNode(scene::LightType::point, 0);
    auto spot = lightNode(scene::LightType::spot, 500);
    spot->light->castsShadow = true;
    auto alsoDark = lightNode(scene::LightType::directional, 0);
    auto sun = lightNode(scene::LightType::directional, 1000);
    for (const auto& n : {dark, spot, alsoDark, sun})
        root->addChildNode(n);

    DrawList list;
    list.build(*root, 0, glm::mat4(1.0f));
    ASSERT_EQ(list.shadowLight, 1);
    // The result is the number of directional lights, the one with no intensity included.
    EXPECT_EQ(list.orderLightsForShading(), 2);
    ASSERT_EQ(list.lights.size(), 4u);
    EXPECT_EQ(list.lights[0].type, scene::LightType::directional);
    // The dark directional light was added before the sun and still precedes it, so sorting by
    // type does not sort by brightness.
    EXPECT_EQ(list.lights[0].radiance, glm::vec3(0.0f));
    EXPECT_EQ(list.lights[1].type, scene::LightType::directional);
    EXPECT_EQ(list.lights[1].radiance, glm::vec3(1.0f));
    EXPECT_EQ(list.lights[2].type, scene::LightType::point);
    EXPECT_EQ(list.lights[3].type, scene::LightType::spot);
    // The spot moved from index 1 to 3; shadowLight is an index, so it has to change with the
    // move.
    EXPECT_EQ(list.shadowLight, 3);
    EXPECT_TRUE(list.lights[3].givesLight());
    EXPECT_FALSE(list.lights[2].givesLight());
}

TEST(DrawList, BoundsCoverDrawnGeometryAndCastersOnly) {
    auto root = scene::Node::make();
    auto material = diffuseMaterial({1, 1, 1});
    auto caster = geometryNode(makeBox(2, material), {0, 1, -4});
    auto receiver = geometryNode(makeBox(2, material), {10, 0, -10});
    receiver->setCastsShadow(false);
    root->addChildNode(caster);
    root->addChildNode(receiver);
    DrawList list;
    list.build(*root, 0, glm::mat4(1.0f));
    // A box of side 2 around (0, 1, -4) reaches one unit each way. The receiver casts nothing and
    // must not widen these bounds.
    EXPECT_EQ(list.casterBounds.min, glm::vec3(-1, 0, -5));
    EXPECT_EQ(list.casterBounds.max, glm::vec3(1, 2, -3));
    // x comes from the receiver (10 + 1), y and z from the caster (1 + 1 and -4 + 1).
    EXPECT_EQ(list.drawnBounds.max, glm::vec3(11, 2, -3));
    // Depths run over both boxes: the caster's front face is at z = -3, the receiver's back face
    // at z = -11.
    EXPECT_FLOAT_EQ(list.nearestDepth, 3.0f);
    EXPECT_FLOAT_EQ(list.farthestDepth, 11.0f);
    EXPECT_FALSE(list.items[1].castsShadow);
}

}  // namespace
}  // namespace render::test
