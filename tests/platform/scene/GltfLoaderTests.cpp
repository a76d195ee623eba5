/*
 * Builds small glTF documents in memory, loads them and compares the resulting scene graph with
 * the numbers that went in. A test fills a writer, whose add calls return the indices that link
 * nodes, meshes and accessors, then passes its bytes to the loader and checks ok() before it reads
 * the scene. A file that cannot be used as a whole must give an error, while a bad part of a
 * usable file gives a warning and is skipped. Tests that play animations own a run loop and move
 * its clock by hand, so expected poses follow from exact times. External buffers are tested with
 * real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/AnimationGroup.h"
#include "platform/scene/GltfLoader.h"
#include "platform/scene/KeyframeAnimation.h"
#include "tests/platform/scene/SceneTestSupport.h"
#include "tests/support/TempFolder.h"

namespace scene {
namespace {

using json = nlohmann::json;
constexpr float kPi = std::numbers::pi_v<float>;

// A 2 x 1 PNG: a red and a blue pixel.
std::vector<std::uint8_t> tinyPng() {
    // Four bytes a pixel in RGBA order. The material test compares the decoded image with these
    // same eight bytes, so both places must change together.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> out;
    // The encoder hands its output to the callback, which appends, so the result is right however
    // many pieces arrive. The final 8 is the row stride in bytes: 2 pixels of 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                          static_cast<std::uint8_t*>(data) + size);
        },
        &out, 2, 1, 4, pixels, 8);
    return out;
}

// Loads from bytes with no folder to resolve against, so documents passed here must embed their
// buffers and images.
core::Result<LoadedScene> load(const test::GltfWriter& writer) {
    return GltfLoader::loadBytes(writer.textBytes());
}

// The span only views the string's characters without copying them, so the text has to outlive the
// call.
core::Result<LoadedScene> loadText(const std::string& text) {
    return GltfLoader::loadBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(GltfLoader, ReadsNamesHierarchyTransformsAndMeshes) {
    test::GltfWriter w;
    int quad = w.addQuadMesh(-1, -2, 3, 4);
    // glTF stores a quaternion as x, y, z, w. The sine and cosine of kPi / 4 describe half the
    // turn, so this is a rotation of kPi / 2 about the y axis, the angle checked below.
    int root = w.addNode({{"name", "rotatingContent"},
                          {"translation", {1, 2, 3}},
                          {"rotation", {0, std::sin(kPi / 4), 0, std::cos(kPi / 4)}},
                          {"scale", {2, 2, 2}}});
    w.addNode({{"name", "text-1-state1"}, {"mesh", quad}}, root);
    int holder = w.addNode({{"name", "holder"}}, root);
    // A glTF matrix is column-major, so the translation sits in the last column, elements 13 to
    // 15. That is why the loaded position is (5, 6, 7).
    w.addNode({{"name", "copy"},
               {"mesh", quad},
               {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}},
              holder);
    w.addNode({{"name", "second root"}});

    auto result = load(w);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->warnings.empty());
    auto& top = result->scene->rootNode()->childNodes();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1]->name(), "second root");
    auto content = result->scene->rootNode()->childNode("rotatingContent");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(content->scale(), glm::vec3(2, 2, 2));
    EXPECT_NEAR(glm::angle(content->orientation()), kPi / 2, 1e-5);
    auto model = content->childNode("text-1-state1");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->parent(), content);
    // The copy lies two levels below the content node, so finding it from the root also shows that
    // childNode searches descendants and not just direct children.
    auto copy = result->scene->rootNode()->childNode("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent()->name(), "holder");
    EXPECT_EQ(copy->position(), glm::vec3(5, 6, 7));

    // One geometry for the mesh, shared by both nodes.
    ASSERT_TRUE(model->geometry);
    EXPECT_EQ(model->geometry, copy->geometry);
    const auto& g = *model->geometry;
    EXPECT_EQ(g.vertices().positions.size(), 4u);
    EXPECT_EQ(g.vertices().normals.size(), 4u);
    EXPECT_EQ(g.vertices().texCoords.size(), 4u);
    ASSERT_EQ(g.elements().size(), 1u);
    // Four vertices are few enough for 16-bit indices, and the quad's two triangles need six of
    // them.
    EXPECT_FALSE(g.elements()[0].is32Bit());
    EXPECT_EQ(g.elements()[0].indexCount(), 6u);
    EXPECT_EQ(g.elements()[0].index(2), 2u);
    EXPECT_EQ(g.boundingBox().min, glm::vec3(-1, -2, 0));
    EXPECT_EQ(g.boundingBox().max, glm::vec3(3, 4, 0));
    // A node's box is in its own space: the parent's scale of 2 and its translation do not reach
    // it, so the maximum x stays at the mesh's 3.
    EXPECT_EQ(model->boundingBox().max.x, 3);
    // A primitive without a material gets the file's default material.
    ASSERT_TRUE(g.firstMaterial());
    EXPECT_EQ(g.firstMaterial()->baseColor(), Color(1));
}

// A blank PNG of the largest size a picture may have.
std::vector<std::uint8_t> largestPng() {
    const int side = 4096;
    // The buffer takes 4096 * 4096 * 4 = 67108864 bytes. Casting the first factor makes the whole
    // product a std::size_t. Uniform pixels compress well, which keeps the encoded picture far
    // smaller than what it decodes to.
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4, 0);
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                          static_cast<std::uint8_t*>(data) + size);
        },
        &out, side, side, 4, pixels.data(), side * 4);
    return out;
}

// A small file can name one accessor or picture many times. What a scene expands to is limited,
// and a file over a limit is a loader error instead of gigabytes or an allocation failure.
TEST(GltfLoader, RefusesFilesThatExpandBeyondTheSceneLimits) {
    {
        test::GltfWriter w;
        // All the meshes share one accessor, so the file holds 65536 * 12 = 786432 bytes of
        // positions however many meshes name it. The division rounds down, so one extra mesh
        // already passes the limit and the second adds a margin.
        const std::size_t count = 65536;
        int positions = w.addFloats(std::vector<float>(count * 3, 0.0f), "VEC3");
        const std::size_t meshes = GltfLoader::kMaxSceneVertices / count + 2;
        for (std::size_t i = 0; i < meshes; ++i) {
            // Mode 0 draws points. 65536 is not a multiple of three, so the same vertices would
            // not divide evenly into triangles.
            w.doc["meshes"].push_back(
                {{"primitives", {{{"attributes", {{"POSITION", positions}}}, {"mode", 0}}}}});
            w.addNode({{"mesh", i}});
        }
        auto result = GltfLoader::loadBytes(w.glb());
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "scene expands to too many vertices");
    }
    // Encoded once and repeated by the lambda below, since producing a picture of this size is the
    // slow part of the test.
    const std::string uri = "data:image/png;base64," + test::base64(largestPng());
    // Texture i uses picture i, so there must not be more textures than images. No material or
    // node refers to the textures: a texture entry alone is enough to make its picture count as
    // used.
    auto withPictures = [&](std::size_t images, std::size_t textures) {
        test::GltfWriter w;
        w.doc["images"] = json::array();
        for (std::size_t i = 0; i < images; ++i)
            w.doc["images"].push_back({{"uri", uri}});
        w.doc["textures"] = json::array();
        for (std::size_t i = 0; i < textures; ++i)
            w.doc["textures"].push_back({{"source", i}});
        return GltfLoader::loadBytes(w.textBytes());
    };
    // Pictures no texture uses are never decoded.
    auto unused = withPictures(64, 1);
    // Decoding all 64 pictures at four bytes a pixel would take 4 GiB, yet the load succeeds
    // because only picture 0 has a texture.
    EXPECT_TRUE(unused.ok()) << unused.error();
    // Pictures in use may decode to kMaxScenePixels together, and no more.
    const std::size_t fit = GltfLoader::kMaxScenePixels / GltfLoader::kMaxImagePixels;
    // One picture more than fits. This relies on largestPng staying at the largest allowed size;
    // with smaller pictures, fit + 1 of them could still be under the limit.
    auto over = withPictures(fit + 1, fit + 1);
    EXPECT_FALSE(over.ok());
    EXPECT_NE(over.error().find("images too large for one scene"), std::string::npos)
        << over.error();
}

TEST(GltfLoader, ReadsMaterialsTexturesAndTheirExtras) {
    test::GltfWriter w;
    auto png = tinyPng();
    w.doc["buffers"] = json::array();
    w.doc["images"] = {
        {{"name", "stripes"}, {"uri", "data:image/png;base64," + test::base64(png)}}};
    // These are OpenGL constants: 9728 is nearest, 9729 is linear without mipmaps and 33071 clamps
    // to the edge. wrapT is left out, so the test also covers its default, repeat.
    w.doc["samplers"] = {{{"magFilter", 9728}, {"minFilter", 9729}, {"wrapS", 33071}}};
    // Two textures over one image, the second without a sampler. They must load as separate
    // texture objects that share one set of pixels.
    w.doc["textures"] = {{{"source", 0}, {"sampler", 0}}, {{"source", 0}}};
    // The first material uses core glTF properties only. The second puts what glTF has no field
    // for, such as the multiply texture and shader modifiers, into its extras.
    w.doc["materials"] = {
        {{"name", "plain"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.5, 0.25, 1, 0.8}},
           {"baseColorTexture", {{"index", 0}}},
           {"metallicFactor", 0.1},
           {"roughnessFactor", 0.7}}},
         {"emissiveFactor", {0.2, 0.3, 0.4}},
         {"alphaMode", "BLEND"},
         {"doubleSided", true}},
        {{"name", "special"},
         {"alphaMode", "MASK"},
         {"alphaCutoff", 0.3},
         {"extras",
          {{"multiply",
            {{"texture", 1}, {"intensity", 0.1}, {"contentsTransform", {5, 0, 0, 5, 0.5, 0.25}}}},
           {"shaderModifiers", {{"surface", "_surface.diffuse.rgb *= 0.5;"}}},
           {"look", "wireframe"}}}},
    };
    // The last argument is the material's index, which ties node "a" to "plain" and node "b" to
    // "special".
    int a = w.addQuadMesh(0, 0, 1, 1, 0);
    int b = w.addQuadMesh(0, 0, 1, 1, 1);
    w.addNode({{"name", "a"}, {"mesh", a}});
    w.addNode({{"name", "b"}, {"mesh", b}});
    auto result = load(w);
    ASSERT_TRUE(result.ok()) << result.error();
    // The streamed message is evaluated only when the check fails, that is when there is a
    // warning, so front() is not called on an empty list.
    EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();

    auto plain = result->scene->rootNode()->childNode("a")->geometry->firstMaterial();
    EXPECT_EQ(plain->name(), "plain");
    EXPECT_EQ(plain->baseColor(), Color(0.5, 0.25, 1, 0.8));
    EXPECT_FLOAT_EQ(plain->metallic(), 0.1f);
    EXPECT_FLOAT_EQ(plain->roughness(), 0.7f);
    EXPECT_EQ(plain->emissive(), glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(plain->alphaMode(), AlphaMode::blend);
    EXPECT_TRUE(plain->isDoubleSided());
    EXPECT_EQ(plain->look(), MaterialLook::standard);
    auto texture = plain->baseColorTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->magnification, FilterMode::nearest);
    EXPECT_FALSE(texture->usesMipmaps);
    EXPECT_EQ(texture->wrapS, WrapMode::clampToEdge);
    EXPECT_EQ(texture->wrapT, WrapMode::repeat);
    ASSERT_TRUE(texture->image);
    EXPECT_EQ(texture->image->width, 2);
    EXPECT_EQ(texture->image->height, 1);
    EXPECT_EQ(texture->image->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));

    auto special = result->scene->rootNode()->childNode("b")->geometry->firstMaterial();
    EXPECT_EQ(special->alphaMode(), AlphaMode::mask);
    EXPECT_FLOAT_EQ(special->alphaCutoff(), 0.3f);
    EXPECT_EQ(special->look(), MaterialLook::wireframe);
    EXPECT_EQ(special->surfaceShaderModifier(), "_surface.diffuse.rgb *= 0.5;");
    const auto& multiply = special->multiply();
    ASSERT_TRUE(multiply.texture);
    // Another texture of the same image: the pixels are shared.
    EXPECT_NE(multiply.texture, texture);
    EXPECT_EQ(multiply.texture->image, texture->image);
    EXPECT_FLOAT_EQ(multiply.intensity, 0.1f);
    // The six numbers are the matrix's columns, two values each. With a third coordinate of 1 the
    // offset applies: x = 5 * 1 + 0.5 = 5.5 and y = 5 * 2 + 0.25 = 10.25.
    glm::vec3 uv = multiply.contentsTransform * glm::vec3(1, 2, 1);
    EXPECT_FLOAT_EQ(uv.x, 5.5f);
    EXPECT_FLOAT_EQ(uv.y, 10.25f);
}

TEST(GltfLoader, ReadsLightsCamerasAndSceneAndNodeExtras) {
    test::GltfWriter w;
    w.doc["extensionsUsed"] = {"KHR_lights_punctual"};
    // Extras win over the extension's own values: the sun's intensity becomes 1000 instead of 3,
    // and the point light becomes an ambient one, a type KHR_lights_punctual does not have.
    w.doc["extensions"]["KHR_lights_punctual"]["lights"] = {
        {{"name", "sun"},
         {"type", "directional"},
         {"color", {1, 0.5, 0.25}},
         {"intensity", 3},
         {"extras", {{"intensity", 1000}, {"castsShadow", true}}}},
        {{"type", "spot"},
         {"intensity", 40},
         {"range", 12},
         {"spot", {{"innerConeAngle", 0.1}, {"outerConeAngle", 0.5}}}},
        {{"type", "point"}, {"extras", {{"type", "ambient"}, {"intensity", 300}}}},
    };
    w.doc["cameras"] = {
        {{"type", "perspective"}, {"perspective", {{"yfov", 0.8}, {"znear", 0.5}, {"zfar", 200}}}},
        {{"type", "orthographic"},
         {"orthographic", {{"xmag", 3}, {"ymag", 2}, {"znear", 0.1}, {"zfar", 50}}}},
    };
    w.doc["scenes"][0]["extras"] = {{"backgroundColor", {0.1, 0.2, 0.3}}};
    w.addNode({{"name", "sun"}, {"extensions", {{"KHR_lights_punctual", {{"light", 0}}}}}});
    w.addNode({{"name", "spot"}, {"extensions", {{"KHR_lights_punctual", {{"light", 1}}}}}});
    w.addNode({{"name", "ambient"}, {"extensions", {{"KHR_lights_punctual", {{"light", 2}}}}}});
    w.addNode({{"name", "camera"}, {"camera", 0}});
    w.addNode({{"name", "ortho"}, {"camera", 1}});
    w.addNode(
        {{"name", "audioNode"},
         {"extras",
          {{"soundNode", true}, {"hidden", true}, {"opacity", 0.5}, {"castsShadow", false}}}});
    // A character whose advance box is wider than its ink.
    int quad = w.addQuadMesh(-1, -2, 1, 2);
    // This node has no mesh of its own. Its declared box spans 5 by 8, while the quad below it
    // spans only 2 by 4, so the checks can tell which of the two was used.
    int glyph =
        w.addNode({{"name", "text-1-state1"},
                   {"extras", {{"boundingBox", {{"min", {-2.5, -4, -1}}, {"max", {2.5, 4, 1}}}}}}});
    w.addNode({{"name", "ink"}, {"mesh", quad}}, glyph);
    auto result = load(w);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();
    auto root = result->scene->rootNode();

    auto sun = root->childNode("sun")->light;
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->type, LightType::directional);
    EXPECT_EQ(sun->name, "sun");
    EXPECT_EQ(sun->color, Color(1, 0.5, 0.25, 1));
    EXPECT_FLOAT_EQ(sun->intensity, 1000);
    EXPECT_TRUE(sun->castsShadow);
    auto spot = root->childNode("spot")->light;
    EXPECT_EQ(spot->type, LightType::spot);
    EXPECT_FLOAT_EQ(spot->intensity, 40);
    EXPECT_FLOAT_EQ(spot->range, 12);
    // glTF gives cone angles in radians from the axis to the edge, while the light holds the full
    // cone in degrees. An inner angle of 0.1 therefore becomes 0.2 radians, about 11.5 degrees,
    // and an outer one of 0.5 becomes about 57.3.
    EXPECT_NEAR(spot->spotInnerAngle, glm::degrees(0.2f), 1e-4);
    EXPECT_NEAR(spot->spotOuterAngle, glm::degrees(1.0f), 1e-4);
    auto ambient = root->childNode("ambient")->light;
    EXPECT_EQ(ambient->type, LightType::ambient);
    EXPECT_FLOAT_EQ(ambient->intensity, 300);

    auto camera = root->childNode("camera")->camera;
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->projection, Projection::perspective);
    EXPECT_NEAR(camera->fieldOfView, glm::degrees(0.8f), 1e-4);
    EXPECT_FLOAT_EQ(camera->zNear, 0.5f);
    EXPECT_FLOAT_EQ(camera->zFar, 200);
    auto ortho = root->childNode("ortho")->camera;
    EXPECT_EQ(ortho->projection, Projection::orthographic);
    // The scale comes from ymag, the vertical extent. xmag is 3 here, so mixing up the two would
    // show.
    EXPECT_FLOAT_EQ(ortho->orthographicScale, 2);

    EXPECT_EQ(result->scene->background()->color, Color(0.1f, 0.2f, 0.3f, 1));
    auto audio = root->childNode("audioNode");
    EXPECT_TRUE(audio->isSoundNode());
    EXPECT_TRUE(audio->isHidden());
    EXPECT_FLOAT_EQ(audio->opacity(), 0.5f);
    EXPECT_FALSE(audio->castsShadow());
    // A node without the extra casts shadows by default. This flag belongs to the node and is
    // separate from castsShadow on the light it carries.
    EXPECT_TRUE(root->childNode("sun")->castsShadow());
    EXPECT_FALSE(root->childNode("sun")->isSoundNode());

    auto box = root->childNode("text-1-state1")->boundingBox();
    EXPECT_FALSE(box.isEmpty);
    EXPECT_EQ(box.min, glm::vec3(-2.5f, -4, -1));
    EXPECT_EQ(box.max, glm::vec3(2.5f, 4, 1));
    // Copies keep it, so a row measures the copy by the advance box too.
    EXPECT_EQ(root->childNode("text-1-state1")->clone()->boundingBox().max, glm::vec3(2.5f, 4, 1));
    // The declared box stays with the node that carries it; the child still reports the bounds of
    // its quad.
    EXPECT_EQ(root->childNode("ink")->boundingBox().max, glm::vec3(1, 2, 0));
}

TEST(GltfLoader, BadExtrasAreWarnedAboutAndSkipped) {
    test::GltfWriter w;
    w.doc["scenes"][0]["extras"] = {{"backgroundColor", "red"}, {"backgroundTexture", 4}};
    w.addNode({{"name", "n"}, {"extras", {{"hidden", "yes"}, {"opacity", 0.25}}}});
    // Corners the wrong way round, and a corner with two coordinates.
    w.addNode({{"name", "reversed"},
               {"extras", {{"boundingBox", {{"min", {1, 1, 1}}, {"max", {0, 0, 0}}}}}}});
    w.addNode(
        {{"name", "flat"}, {"extras", {{"boundingBox", {{"min", {0, 0}}, {"max", {1, 1, 1}}}}}}});
    auto result = load(w);
    ASSERT_TRUE(result.ok());
    // One warning for each bad value: the background colour, the background texture, "hidden" and
    // the two boxes. The valid opacity next to "hidden" must add none and still be applied.
    EXPECT_EQ(result->warnings.size(), 5u);
    // A rejected box leaves the node as if none had been given, and with no geometry its bounds
    // are empty.
    EXPECT_TRUE(result->scene->rootNode()->childNode("reversed")->boundingBox().isEmpty);
    EXPECT_TRUE(result->scene->rootNode()->childNode("flat")->boundingBox().isEmpty);
    auto n = result->scene->rootNode()->childNode("n");
    EXPECT_FALSE(n->isHidden());
    EXPECT_FLOAT_EQ(n->opacity(), 0.25f);
}

// Two animated nodes: "Text-Pop" moves (linear) and scales (step), "spinner" turns (cubic).
test::GltfWriter animatedFile() {
    test::GltfWriter w;
    int pop = w.addNode({{"name", "Text-Pop"}, {"translation", {0, 0, 0}}});
    int spinner = w.addNode({{"name", "spinner"}});
    int times = w.addFloats({0, 1, 2}, "SCALAR");
    // Three positions, one for each time: the node moves 10 along x in the first second, then 20
    // along y in the next. The poses expected by the playback tests are points on this path.
    int moves = w.addFloats({0, 0, 0, 10, 0, 0, 10, 20, 0}, "VEC3");
    int scales = w.addFloats({1, 1, 1, 2, 2, 2, 3, 3, 3}, "VEC3");
    int spinTimes = w.addFloats({0, 2}, "SCALAR");
    // Half-angle values for a quarter turn about y. The spline runs from the identity (0, 0, 0, 1)
    // to (0, s, 0, c). Its two keys take three VEC4 each, which makes the 24 floats below.
    float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
    // Cubic spline: in-tangent, value, out-tangent per key, zero tangents.
    int turns = w.addFloats(
        {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, s, 0, c, 0, 0, 0, 0}, "VEC4");
    // The second animation has no name, and the third repeats "Text-Pop" on another node. The next
    // test expects them under animation-1 and animation-2, their positions in this list counted
    // from zero.
    w.doc["animations"] = {
        {{"name", "Text-Pop"},
         {"samplers",
          {{{"input", times}, {"output", moves}},
           {{"input", times}, {"output", scales}, {"interpolation", "STEP"}}}},
         {"channels",
          {{{"sampler", 0}, {"target", {{"node", pop}, {"path", "translation"}}}},
           {{"sampler", 1}, {"target", {{"node", pop}, {"path", "scale"}}}}}}},
        {{"samplers",
          {{{"input", spinTimes}, {"output", turns}, {"interpolation", "CUBICSPLINE"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", spinner}, {"path", "rotation"}}}}}}},
        {{"name", "Text-Pop"},
         {"samplers", {{{"input", times}, {"output", moves}}}},
         {"channels",
          {{{"sampler", 0}, {"target", {{"node", spinner}, {"path", "translation"}}}}}}},
    };
    return w;
}

TEST(GltfLoader, AnimationsArriveAsStoppedPlayersUnderStableKeys) {
    // Time passes only through advance() on this loop, so no test has to wait and each pose is
    // taken at a known moment.
    core::ScopedRunLoop scoped;
    auto result = load(animatedFile());
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();
    auto root = result->scene->rootNode();
    auto pop = root->childNode("Text-Pop");
    auto spinner = root->childNode("spinner");
    EXPECT_EQ(pop->animationKeys(), std::vector<std::string>{"Text-Pop"});
    EXPECT_EQ(spinner->animationKeys(), (std::vector<std::string>{"animation-1", "animation-2"}));

    auto player = pop->animationPlayer("Text-Pop");
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->isPlaying());
    // Had the player been running, one second would have moved the node to (10, 0, 0).
    scoped.loop().advance(1);
    EXPECT_EQ(pop->presentation().position, glm::vec3(0));
    // Two channels on one node arrive as a group that lasts until the last key at 2 seconds. The
    // spinner's single channel below arrives as a plain keyframe animation.
    auto group = std::dynamic_pointer_cast<AnimationGroup>(player->animation());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->animations.size(), 2u);
    EXPECT_DOUBLE_EQ(group->duration, 2);

    // What the animation player of a theme does: a new player from a copy, on another node.
    auto target = Node::make("target");
    auto copy = player->animation()->copy();
    // These two settings keep the final pose after the animation ends, which the check well past
    // its 2 seconds depends on. They are set on the copy, leaving the loaded animation as it was.
    copy->isRemovedOnCompletion = false;
    copy->fillsForward = true;
    auto newPlayer = AnimationPlayer::make(copy);
    target->addAnimationPlayer(newPlayer, "equals-0");
    newPlayer->play();
    scoped.loop().advance(0.5);
    // At 0.5 seconds the linear track is halfway from 0 to 10, while the step track still holds
    // its first key.
    EXPECT_EQ(target->presentation().position, glm::vec3(5, 0, 0));
    EXPECT_EQ(target->presentation().scale, glm::vec3(1));
    scoped.loop().advance(1.0);
    // At 1.5 seconds the position is halfway between (10, 0, 0) and (10, 20, 0), and the scale
    // holds the key from second 1.
    EXPECT_EQ(target->presentation().position, glm::vec3(10, 10, 0));
    EXPECT_EQ(target->presentation().scale, glm::vec3(2));
    // This is 6.5 seconds in, long after the end, so the last keys must be held.
    scoped.loop().advance(5);
    EXPECT_EQ(target->presentation().position, glm::vec3(10, 20, 0));
    EXPECT_EQ(target->presentation().scale, glm::vec3(3));
    // The original stays stopped.
    EXPECT_EQ(pop->presentation().position, glm::vec3(0));

    auto spin = spinner->animationPlayer("animation-1");
    auto keyframes = std::dynamic_pointer_cast<KeyframeAnimation>(spin->animation());
    ASSERT_TRUE(keyframes);
    EXPECT_EQ(keyframes->interpolation, KeyframeAnimation::Interpolation::cubicSpline);
    spin->play();
    // One second is the middle of the two-second spline. With zero tangents both keys weigh the
    // same there, which gives half of the quarter turn, kPi / 4.
    scoped.loop().advance(1);
    EXPECT_NEAR(glm::angle(spinner->presentation().orientation()), kPi / 4, 1e-3);
}

TEST(GltfLoader, AnimationsCanPlayAtOnce) {
    core::ScopedRunLoop scoped;
    auto w = animatedFile();
    // Nothing here calls play(): with this option the players are already running when the load
    // returns, so advancing the loop is enough to move the node.
    auto result = GltfLoader::loadBytes(w.textBytes(), SceneLoadOptions{.playsAnimations = true});
    ASSERT_TRUE(result.ok());
    auto pop = result->scene->rootNode()->childNode("Text-Pop");
    EXPECT_TRUE(pop->animationPlayer("Text-Pop")->isPlaying());
    scoped.loop().advance(0.5);
    EXPECT_EQ(pop->presentation().position, glm::vec3(5, 0, 0));
}

TEST(GltfLoader, BinaryContainersLoadLikeText) {
    auto w = animatedFile();
    w.addNode({{"name", "quad"}, {"mesh", w.addQuadMesh(0, 0, 2, 2)}});
    auto glb = w.glb();
    auto result = GltfLoader::loadBytes(glb);
    ASSERT_TRUE(result.ok()) << result.error();
    auto quad = result->scene->rootNode()->childNode("quad");
    ASSERT_TRUE(quad && quad->geometry);
    EXPECT_EQ(quad->geometry->boundingBox().max, glm::vec3(2, 2, 0));
    EXPECT_EQ(result->scene->rootNode()->childNode("spinner")->animationKeys().size(), 2u);
}

TEST(GltfLoader, RefusesBrokenFiles) {
    auto glb = animatedFile().glb();
    auto truncated = glb;
    // The container's header states its total length, so dropping three bytes makes it disagree
    // with the data.
    truncated.resize(glb.size() - 3);
    auto wrongVersion = glb;
    // A binary glTF begins with four magic bytes and then a little-endian version, so byte 4 is
    // the version's low byte.
    wrongVersion[4] = 1;
    std::string deep = R"({"asset":{"version":"2.0"},"extras":)" + std::string(200, '[') +
                       std::string(200, ']') + "}";
    // A null error means that only failure and a non-empty message are required, so the wording of
    // that case can change without breaking the test.
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const Row rows[] = {
        {"empty", {}, nullptr},
        {"not JSON", bytes("hello, world"), nullptr},
        {"no version", bytes(R"({"asset":{}})"), nullptr},
        {"truncated container", truncated, "malformed binary glTF container"},
        {"container version 1", wrongVersion, "unsupported binary glTF version"},
        {"short container", bytes("glTF\x02"), "truncated binary glTF header"},
        {"deeply nested", bytes(deep), "document nested too deeply"},
        {"buffer that is not there",
         bytes(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"data.bin"}]})"),
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = GltfLoader::loadBytes(row.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error().empty());
        if (row.error) {
            EXPECT_EQ(result.error(), row.error);
        }
    }
}

TEST(GltfLoader, SkipsMalformedPartsOfAFileThatLoads) {
    test::GltfWriter w;
    int quad = w.addQuadMesh(0, 0, 1, 1);
    // An accessor reaching past its buffer view.
    w.doc["accessors"][0]["count"] = 1000;
    int a = w.addNode({{"name", "a"}, {"mesh", quad}});
    int b = w.addNode({{"name", "b"}}, a);
    // A cycle (b lists a) and a node listed twice.
    w.doc["nodes"][b]["children"] = {a, 7};
    // Node b is already a child of a, and now it is a root of the scene as well. Its child index 7
    // names no node, since the file has just two.
    w.doc["scenes"][0]["nodes"].push_back(b);
    // Both ends of this animation are bad: accessor 99 does not exist, and the target path is
    // weights on a node whose mesh has no morph targets.
    w.doc["animations"] = {
        {{"samplers", {{{"input", 99}, {"output", 0}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", a}, {"path", "weights"}}}}}}}};
    auto result = load(w);
    ASSERT_TRUE(result.ok()) << result.error();
    // A lower bound, so the loader may report one problem with more than one warning.
    EXPECT_GE(result->warnings.size(), 4u);
    auto nodeA = result->scene->rootNode()->childNode("a");
    ASSERT_TRUE(nodeA);
    EXPECT_FALSE(nodeA->geometry);
    // Node a survives without its mesh and keeps b exactly once, despite the cycle and the second
    // listing.
    EXPECT_EQ(nodeA->childNodes().size(), 1u);
    EXPECT_FALSE(nodeA->hasAnimations());
}

TEST(GltfLoader, ReadsExternalFilesOnlyInsideTheSceneFolder) {
    core::ScopedRunLoop scoped;
    ::test::TempFolder temp;
    auto base = temp.path();
    auto folder = base / "theme.scnassets";
    std::filesystem::create_directories(folder);
    // Three corners of three floats make 36 bytes, the length the document below declares for its
    // buffer and view.
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a scene opens it.
    auto writeBin = [&](const std::filesystem::path& path) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(positions.data()), positions.size() * 4);
    };
    writeBin(folder / "mesh.bin");
    // Has the same valid content as mesh.bin, so a refusal can only come from where the file lies.
    writeBin(base / "secret.bin");
    auto gltf = [](const std::string& uri) {
        json doc = {
            {"asset", {{"version", "2.0"}}},
            {"buffers", {{{"byteLength", 36}, {"uri", uri}}}},
            {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
            {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
            {"nodes", {{{"name", "tri"}, {"mesh", 0}}}},
            {"scenes", {{{"nodes", {0}}}}}};
        return doc.dump();
    };
    std::ofstream(folder / "Main.gltf") << gltf("mesh.bin");
    std::ofstream(folder / "Escape.gltf") << gltf("../secret.bin");
    std::ofstream(folder / "Absolute.gltf") << gltf((base / "secret.bin").string());

    auto scene = Scene::open(folder, "Main.gltf");
    ASSERT_TRUE(scene);
    auto tri = scene->rootNode()->childNode("tri");
    ASSERT_TRUE(tri && tri->geometry);
    // The primitive has no indices, so the loader supplies one for each of the three vertices.
    EXPECT_EQ(tri->geometry->elements()[0].indexCount(), 3u);

    // Starts after the successful load, so the three errors counted below belong to the three
    // failed opens.
    core::LogCapture logs;
    EXPECT_FALSE(Scene::open(folder, "Escape.gltf"));
    EXPECT_FALSE(Scene::open(folder, "Absolute.gltf"));
    EXPECT_FALSE(Scene::open(folder, "Missing.glb"));
    EXPECT_EQ(logs.messages("scene", core::LogLevel::error).size(), 3u);
    // From bytes alone, external files are refused.
    auto text = gltf("mesh.bin");
    // The same text loaded as Main.gltf above; the only difference is that bytes come without a
    // folder.
    EXPECT_FALSE(loadText(text).ok());
}

}  // namespace
}  // namespace scene
