/*
 * Builds scenes in memory with GltfDocument, takes their binary glTF bytes and checks them from
 * two sides: field by field against the container's header and chunk layout, and by loading them
 * through GltfLoader and inspecting the nodes that come out. sampleScene feeds both checks, so the
 * names and values in it must change together with the expectations in the loading test. The add
 * calls return integer handles that later calls take, so textures come before materials, materials
 * before meshes, and parent nodes before their children. Two smaller tests cover number rounding
 * and the index width of a large mesh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/RunLoop.h"
#include "platform/scene/GltfLoader.h"
#include "tools/assetgen/Image.h"
#include "tools/scenegen/GltfDocument.h"
#include "tools/scenegen/Shapes.h"

namespace scenegen {
namespace {

// Copies the bytes rather than casting the pointer, so `at` needs no alignment. The caller must
// make sure that at + 4 lies within the vector.
std::uint32_t readLE32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A small scene using every kind of element the generators write.
std::vector<std::uint8_t> sampleScene() {
    GltfDocument doc;
    doc.setSceneExtras({{"backgroundColor", tidy(glm::vec3(0.1f, 0.2f, 0.3f))}});
    assetgen::Image pixels = assetgen::makeImage(4, 4, 3);
    int texture = doc.addPngTexture(assetgen::encodePng(pixels), "grey");
    MaterialDesc m;
    m.name = "shiny";
    m.baseColor = {0.5f, 0.25f, 1.0f, 1.0f};
    m.metallic = 0.3f;
    m.roughness = 0.4f;
    m.emissive = {0.1f, 0, 0};
    m.baseColorTexture = texture;
    m.extras = {{"look", "wireframe"}};
    int material = doc.addMaterial(m);
    int gem = doc.addMesh("gem", makeGem(1, 0.5f), material);
    int plain = doc.addMaterial({.name = "plain"});
    int variant = doc.addMeshVariant("gem-plain", gem, plain);
    int camera = doc.addPerspectiveCamera("camera", 0.5f, 1, 100);
    // The position appears twice, as the translation and as the eye of the rotation; the loading
    // test compares the two, so change them together.
    int holder = doc.addNode({.name = "cameraContainer",
                              .translation = {0, 2, 10},
                              .rotation = lookRotation({0, 2, 10}, {0, 0, 0})});
    doc.addNode({.name = "camera", .camera = camera}, holder);
    LightDesc key{.name = "key", .intensity = 1200, .castsShadow = true};
    doc.addNode({.name = "keyLight", .light = doc.addLight(key)});
    doc.addNode({.name = "ambient",
                 .light = doc.addLight({.name = "ambient", .kind = LightKind::ambient})});
    int model = doc.addNode(
        {.name = "text-1-state1",
         .extras = {{"boundingBox",
                     {{"min", tidy(glm::vec3(-2, -4, -1))}, {"max", tidy(glm::vec3(2, 4, 1))}}}}});
    doc.addNode({.name = "geometry", .mesh = gem}, model);
    doc.addNode({.name = "other",
                 .scale = glm::vec3(2),
                 .mesh = variant,
                 .extras = {{"opacity", 0}, {"soundNode", true}}});
    int popper = doc.addNode({.name = "Text-Pop"});
    Keyframes keys;
    // Times, scales and rotations pair up by index, so the three lists keep one length. glm::quat
    // takes w first, which makes (1, 0, 0, 0) the identity.
    keys.times = {0, 0.5f, 1};
    keys.scales = {glm::vec3(1), glm::vec3(2), glm::vec3(1)};
    keys.rotations = {glm::quat(1, 0, 0, 0), glm::angleAxis(1.0f, glm::vec3(1, 0, 0)),
                      glm::quat(1, 0, 0, 0)};
    doc.addAnimation("Text-Pop", popper, keys);
    return doc.glb();
}

TEST(GltfDocument, WritesAWellFormedContainer) {
    auto bytes = sampleScene();
    // 12 bytes of file header and 8 for each of two chunk headers make 28; an assertion, because
    // the reads below index into the bytes.
    ASSERT_GT(bytes.size(), 28u);
    EXPECT_EQ(std::memcmp(bytes.data(), "glTF", 4), 0);
    EXPECT_EQ(readLE32(bytes, 4), 2u);
    EXPECT_EQ(readLE32(bytes, 8), bytes.size());
    std::uint32_t jsonLength = readLE32(bytes, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(readLE32(bytes, 16), 0x4E4F534Au);
    // The JSON starts at 20, after the file header and its chunk header. With 400 bytes of JSON
    // the binary chunk's length is at 420, its type at 424 and its data at 428.
    std::size_t bin = 20 + jsonLength;
    EXPECT_EQ(readLE32(bytes, bin) % 4, 0u);
    EXPECT_EQ(readLE32(bytes, bin + 4), 0x004E4942u);
    EXPECT_EQ(bin + 8 + readLE32(bytes, bin), bytes.size());
    // The same calls give the same bytes.
    EXPECT_EQ(bytes, sampleScene());
}

TEST(GltfDocument, LoadsBackWithEverythingInPlace) {
    core::ScopedRunLoop scoped;
    auto result = scene::GltfLoader::loadBytes(sampleScene());
    ASSERT_TRUE(result.ok()) << result.error();
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();
    auto root = result->scene->rootNode();
    EXPECT_EQ(result->scene->background()->color, scene::Color(0.1f, 0.2f, 0.3f, 1));

    auto model = root->childNode("text-1-state1");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->boundingBox().max, glm::vec3(2, 4, 1));
    // The node sits below "text-1-state1", not directly below the root, so this also relies on
    // childNode searching deeper levels.
    auto geometry = root->childNode("geometry")->geometry;
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->vertices().positions.size(), 24u);
    EXPECT_EQ(geometry->vertices().texCoords.size(), 24u);
    ASSERT_EQ(geometry->elements().size(), 1u);
    EXPECT_FALSE(geometry->elements()[0].is32Bit());
    auto material = geometry->firstMaterial();
    EXPECT_EQ(material->name(), "shiny");
    EXPECT_EQ(material->look(), scene::MaterialLook::wireframe);
    EXPECT_NEAR(material->metallic(), 0.3f, 1e-6);
    ASSERT_TRUE(material->baseColorTexture());
    // The variant draws the same vertices with its own material.
    auto other = root->childNode("other");
    EXPECT_EQ(other->geometry->vertices().positions, geometry->vertices().positions);
    EXPECT_EQ(other->geometry->firstMaterial()->name(), "plain");
    EXPECT_FLOAT_EQ(other->opacity(), 0);
    EXPECT_TRUE(other->isSoundNode());
    EXPECT_EQ(other->scale(), glm::vec3(2));

    auto key = root->childNode("keyLight")->light;
    ASSERT_TRUE(key);
    EXPECT_EQ(key->type, scene::LightType::directional);
    EXPECT_FLOAT_EQ(key->intensity, 1200);
    EXPECT_TRUE(key->castsShadow);
    EXPECT_EQ(root->childNode("ambient")->light->type, scene::LightType::ambient);

    // The camera container looks at the origin: its -Z axis points there.
    auto holder = root->childNode("cameraContainer");
    glm::vec3 forward = holder->orientation() * glm::vec3(0, 0, -1);
    // The dot product of two unit vectors reaches 1 only when they point the same way, here about
    // (0, -0.196, -0.981).
    EXPECT_NEAR(glm::dot(forward, glm::normalize(-holder->position())), 1, 1e-5);
    EXPECT_TRUE(root->childNode("camera")->camera);

    auto popper = root->childNode("Text-Pop");
    ASSERT_EQ(popper->animationKeys(), std::vector<std::string>{"Text-Pop"});
    EXPECT_FALSE(popper->animationPlayer("Text-Pop")->isPlaying());
}

TEST(GltfDocument, WritesTidyNumbers) {
    // Widening 0.3f directly to double gives about 0.3000000119, which would fail this exact
    // comparison.
    EXPECT_EQ(tidy(0.3f), 0.3);
    EXPECT_EQ(tidy(8.1f), 8.1);
    EXPECT_EQ(static_cast<float>(tidy(1.0f / 3.0f)), 1.0f / 3.0f);
}

TEST(GltfDocument, UsesWideIndicesOnlyWhenNeeded) {
    Mesh big;
    for (int i = 0; i < 70000; ++i)
        big.addVertex({static_cast<float>(i), 0, 0}, {0, 0, 1}, {0, 0});
    // Index 69999 does not fit in 16 bits; cut down to them it would become 4463.
    big.addTriangle(0, 1, 69999);
    GltfDocument doc;
    doc.addNode({.name = "big", .mesh = doc.addMesh("big", big, -1)});
    auto result = scene::GltfLoader::loadBytes(doc.glb());
    ASSERT_TRUE(result.ok()) << result.error();
    auto g = result->scene->rootNode()->childNode("big")->geometry;
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->elements()[0].is32Bit());
    EXPECT_EQ(g->elements()[0].index(2), 69999u);
}

}  // namespace
}  // namespace scenegen
