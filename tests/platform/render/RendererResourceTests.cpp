// The renderer's GPU copies: released with their scene objects, prepared ahead of drawing with
// a completion on the run loop, and the fallback for surface modifiers that do not compile.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Adds nothing to its base. The tests draw or prepare small scenes, then judge the renderer by its
// resource counts, its log messages and the pixels it produced.
class RendererResourceTest : public RenderTest {};

// Four bytes per pixel, so 2 x 2 needs the 16 values given: white, black, then black, white. Each
// call makes a new image, so no two tests share one.
std::shared_ptr<scene::Image> checkerImage() {
    auto image = std::make_shared<scene::Image>();
    image->width = 2;
    image->height = 2;
    image->pixels = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    return image;
}

TEST_F(RendererResourceTest, ResourcesAreReleasedWhenNodesAreDropped) {
    auto scene = scene::Scene::make();
    auto camera = orthographicCamera();
    auto material = diffuseMaterial({1, 1, 1});
    material->setBaseColorTexture(scene::Texture::make(checkerImage()));
    auto shared = makeQuad(0.5f, 0.5f, material);
    // Two nodes sharing one geometry and material, one with a geometry of its own.
    scene->rootNode()->addChildNode(geometryNode(shared, {-0.5f, 0, 0}));
    scene->rootNode()->addChildNode(geometryNode(shared, {0.5f, 0, 0}));
    auto own = geometryNode(makeQuad(0.2f, 0.2f, diffuseMaterial({1, 0, 0})), {0, 0.6f, 0});
    scene->rootNode()->addChildNode(own);
    render(*scene, *camera);
    ResourceCounts counts = renderer->resourceCounts();
    EXPECT_EQ(counts.geometries, 2u);
    EXPECT_EQ(counts.materials, 2u);
    EXPECT_EQ(counts.textures, 1u);

    own->removeFromParentNode();
    // Leaving the scene is not enough: this pointer still holds the node, and through it the red
    // quad and its material.
    own.reset();
    render(*scene, *camera);
    counts = renderer->resourceCounts();
    EXPECT_EQ(counts.geometries, 1u);
    EXPECT_EQ(counts.materials, 1u);

    // A geometry still held elsewhere (a template kept by its owner) keeps its copy.
    auto children = scene->rootNode()->childNodes();
    // The loop walks its own list, so taking nodes out of the scene does not disturb it. That list
    // also keeps the nodes alive, hence the clear afterwards.
    for (const auto& child : children)
        child->removeFromParentNode();
    children.clear();
    render(*scene, *camera);
    EXPECT_EQ(renderer->resourceCounts().geometries, 1u);
    EXPECT_EQ(renderer->resourceCounts().textures, 1u);

    shared.reset();
    // Both pointers have to go: the material, and with it the texture, would outlive the geometry
    // if the test still held it.
    material.reset();
    render(*scene, *camera);
    counts = renderer->resourceCounts();
    EXPECT_EQ(counts.geometries, 0u);
    EXPECT_EQ(counts.materials, 0u);
    EXPECT_EQ(counts.textures, 0u);
}

TEST_F(RendererResourceTest, ChangedGeometryAndMaterialsAreUploadedAgain) {
    auto scene = scene::Scene::make();
    auto material = emissiveMaterial({1, 0, 0});
    auto geometry = makeQuad(0.4f, 0.4f, material);
    scene->rootNode()->addChildNode(geometryNode(geometry));
    auto camera = orthographicCamera();
    auto before = render(*scene, *camera);
    // Column 8 lies outside the 0.4 wide quad and inside the 1.8 wide one, so the same pixel tells
    // both frames apart.
    EXPECT_LT(pixel(before, 8, 32).luminance(), 5) << "the small quad leaves the left side empty";

    // Same objects, new contents: the next frame shows them.
    auto wide = makeQuad(1.8f, 0.4f, material);
    // The geometry pointer stays the same, so a renderer that looked at identity alone would keep
    // drawing the stale copy.
    geometry->setVertices(wide->vertices());
    material->setEmissive({0, 1, 0});
    auto after = render(*scene, *camera);
    Rgba c = pixel(after, 8, 32);
    EXPECT_GT(c.g, 150) << c;
    EXPECT_LT(c.r, 40) << c;
}

TEST_F(RendererResourceTest, PictureKeptEncodedIsDecodedOnceForItsUpload) {
    core::LogCapture log;
    auto decoded = checkerImage();
    // Builds a new scene on each call, with the picture as the only difference, so results can be
    // compared byte for byte. Null draws the plain white base colour. The second of two frames is
    // returned, which lets the decode count show whether a later frame decodes again.
    auto drawWith = [&](const std::shared_ptr<scene::Image>& picture) {
        auto scene = scene::Scene::make();
        auto material = emissiveMaterial({0, 0, 0});
        material->setBaseColor({1, 1, 1, 1});
        if (picture) material->setBaseColorTexture(scene::Texture::make(picture));
        scene->rootNode()->addChildNode(geometryNode(makeQuad(1, 1, material)));
        scene->rootNode()->addChildNode(lightNode(scene::LightType::ambient, 1000));
        auto camera = orthographicCamera();
        render(*scene, *camera);
        return render(*scene, *camera);
    };
    const scene::Image expected = drawWith(decoded);
    // Without this check the comparison below would also pass if pictures were never drawn at all.
    ASSERT_NE(drawWith(nullptr).pixels, expected.pixels) << "the picture shows";

    int decodes = 0;
    auto encoded = std::make_shared<scene::Image>();
    encoded->width = decoded->width;
    encoded->height = decoded->height;
    // The image starts with a size and no pixels, so the upload has to call this. It captures the
    // counter and the decoded image by reference; both outlive the draws.
    encoded->decode = [&] {
        ++decodes;
        return decoded->pixels;
    };
    EXPECT_EQ(drawWith(encoded).pixels, expected.pixels);
    EXPECT_EQ(decodes, 1) << "decoded for the upload, not for every frame";
    EXPECT_TRUE(encoded->pixels.empty()) << "the decoded copy is not kept";

    // Pixels that do not come out at the declared size: logged once, drawn without the picture.
    auto broken = std::make_shared<scene::Image>(*encoded);
    broken->name = "broken";
    // Three bytes come back where 2 x 2 pixels need 16. The count is expected to stay at one over
    // two frames, so a failed decode is not tried again on the next.
    broken->decode = [&] {
        ++decodes;
        return std::vector<std::uint8_t>(3, 0);
    };
    decodes = 0;
    drawWith(broken);
    EXPECT_EQ(decodes, 1);
    auto errors = log.messages("render", core::LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken"), std::string::npos) << errors[0];
}

TEST_F(RendererResourceTest, ModifierCompileFailureFallsBackAndLogs) {
    core::LogCapture log;
    auto scene = scene::Scene::make();
    auto material = emissiveMaterial({1, 1, 1});
    // The parenthesis is never closed, so this cannot compile. The material emits white and the
    // scene has no light, so a bright pixel proves the quad was still drawn.
    material->setSurfaceShaderModifier("surface.diffuse = vec4(1.0, 0.0;\n");
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1, 1, material)));
    auto camera = orthographicCamera();
    auto image = render(*scene, *camera);
    EXPECT_GT(pixel(image, 32, 32).luminance(), 200) << "drawn with the standard shading";

    auto errors = log.messages("render", core::LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Surface shader modifier does not compile"), std::string::npos);
    // The compiler's own message comes along, so the author can find the fault.
    EXPECT_NE(errors[0].find("error"), std::string::npos) << errors[0];

    // Once per distinct modifier, not once per frame.
    render(*scene, *camera);
    EXPECT_EQ(log.messages("render", core::LogLevel::error).size(), 1u);
}

TEST_F(RendererResourceTest, ProgramsAreCompiledOncePerDistinctModifier) {
    auto scene = scene::Scene::make();
    const std::string darker = "surface.diffuse.rgb *= 0.5;";
    const std::string redder = "#pragma body\nsurface.diffuse.r = 1.0;";
    for (int i = 0; i < 4; ++i) {
        auto material = diffuseMaterial({1, 1, 1});
        // Even i takes redder and odd i darker, giving two materials for each. With the plain
        // material that makes five materials but three programs: redder, darker and unmodified.
        material->setSurfaceShaderModifier(i % 2 ? darker : redder);
        scene->rootNode()->addChildNode(
            geometryNode(makeQuad(0.3f, 0.3f, material), {-0.75f + 0.5f * i, 0, 0}));
    }
    auto plain = diffuseMaterial({1, 1, 1});
    scene->rootNode()->addChildNode(geometryNode(makeQuad(0.3f, 0.3f, plain), {0, 0.6f, 0}));
    render(*scene, *orthographicCamera());
    EXPECT_EQ(renderer->resourceCounts().materials, 5u);
    EXPECT_EQ(renderer->resourceCounts().programs, 3u);
}

TEST_F(RendererResourceTest, PrepareCompletesAsynchronously) {
    // The completion waits on this loop until runDue is called, which lets the test look at the
    // state in between.
    core::ScopedRunLoop loop;
    auto scene = scene::Scene::make();
    auto material = diffuseMaterial({1, 1, 1});
    material->setBaseColorTexture(scene::Texture::make(checkerImage()));
    scene->rootNode()->addChildNode(geometryNode(makeQuad(1, 1, material)));
    int calls = 0;
    bool success = false;
    renderer->prepare(*scene, [&](bool ok) {
        ++calls;
        success = ok;
    });
    EXPECT_EQ(calls, 0) << "the completion never runs before prepare returns";
    // The upload itself happened already.
    EXPECT_EQ(renderer->resourceCounts().geometries, 1u);
    EXPECT_EQ(renderer->resourceCounts().textures, 1u);
    std::size_t programs = renderer->resourceCounts().programs;
    EXPECT_GE(programs, 1u);
    loop.loop().runDue();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success);
    // Drawing what was prepared compiles nothing new.
    render(*scene, *orthographicCamera());
    EXPECT_EQ(renderer->resourceCounts().programs, programs);
}

TEST_F(RendererResourceTest, PrepareTakesNodesWithTheirHiddenSubtrees) {
    core::ScopedRunLoop loop;
    auto template1 = geometryNode(makeQuad(1, 1, diffuseMaterial({1, 1, 1})));
    // Hidden and one level below the node passed in, yet its quad counts among the two geometries;
    // the other is the box. The null entry is skipped and does not turn success into failure.
    template1->setHidden(true);
    auto holder = scene::Node::make("holder");
    holder->addChildNode(template1);
    auto wire = diffuseMaterial({1, 1, 1});
    wire->setLook(scene::MaterialLook::wireframe);
    auto other = geometryNode(makeBox(1, wire));
    bool called = false;
    renderer->prepare({holder, other, nullptr}, [&](bool ok) { called = ok; });
    EXPECT_FALSE(called);
    EXPECT_EQ(renderer->resourceCounts().geometries, 2u);
    loop.loop().runDue();
    EXPECT_TRUE(called);
}

TEST_F(RendererResourceTest, DrawingWithoutACameraFailsAndLogs) {
    core::LogCapture log;
    auto scene = scene::Scene::make();
    auto notACamera = scene::Node::make("empty");
    context()->bindFramebuffer();
    EXPECT_FALSE(renderer->draw(*scene, *notACamera, {0, 0, 64, 64}, 0));
    EXPECT_TRUE(log.contains("render", core::LogLevel::error,
                             "Cannot draw through empty: the node has no camera"));
    // A camera is present this time, but the viewport is zero wide, and that alone makes draw
    // return false.
    EXPECT_FALSE(renderer->draw(*scene, *orthographicCamera(), {0, 0, 0, 64}, 0));
}

}  // namespace
}  // namespace render::test
