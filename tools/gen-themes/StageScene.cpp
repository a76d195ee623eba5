#include "tools/gen-themes/StageScene.h"

#include <cmath>

#include "tools/gen-themes/CharacterModels.h"
#include "tools/gen-themes/Materials.h"
#include "tools/scenegen/GltfDocument.h"
#include "tools/scenegen/Shapes.h"

namespace assetgen::themes {

namespace {

// Visible height at the origin's depth, and how much of it is vertical in the world.
float visibleHeight() {
    float distance = glm::length(StageLayout::kCameraEye);
    return 2.0f * distance * std::tan(glm::radians(StageLayout::kFieldOfView) * 0.5f);
}
float pitchCos() {
    const auto& eye = StageLayout::kCameraEye;
    return std::sqrt(eye.x * eye.x + eye.z * eye.z) / glm::length(eye);
}

scenegen::LightDesc light(const char* name, scenegen::LightKind kind, const LightRecipe& r) {
    scenegen::LightDesc l;
    l.name = name;
    l.kind = kind;
    l.color = linearFromDisplay(r.color);
    l.intensity = r.intensity;
    return l;
}

}  // namespace

const glm::vec3 StageLayout::kCameraEye{0.0f, 13.0f, 52.0f};

float StageLayout::rowCentreY() {
    // Halfway between 15 % and 43 % from the top: 21 % of the height above the centre.
    return 0.21f * visibleHeight() * pitchCos();
}
float StageLayout::rowBandHeight() {
    return 0.28f * visibleHeight() * pitchCos();
}
float StageLayout::planeY() {
    // A full-height row floats a little above the stage.
    return rowCentreY() - 0.5f * kCapHeight - 1.0f;
}

std::vector<std::uint8_t> mainScene(const StageRecipe& recipe) {
    scenegen::GltfDocument doc;
    MaterialWriter materials(doc);
    doc.setSceneExtras({{"backgroundColor", scenegen::tidy(recipe.background)}});
    const float rowY = StageLayout::rowCentreY();

    int container =
        doc.addNode({.name = "cameraContainer",
                     .translation = StageLayout::kCameraEye,
                     .rotation = scenegen::lookRotation(StageLayout::kCameraEye, glm::vec3(0.0f))});
    int camera =
        doc.addPerspectiveCamera("camera", glm::radians(StageLayout::kFieldOfView), 1.0f, 400.0f);
    doc.addNode({.name = "camera", .camera = camera}, container);

    int content = doc.addNode({.name = "rotatingContent"});
    int numbers = doc.addNode({.name = "numberContainer", .translation = {0, rowY, 0}}, content);
    doc.addNode({.name = "fxBurst"}, numbers);
    doc.addNode({.name = "fxRing", .translation = {0, 0, 1.5f}}, numbers);

    scenegen::PodiumShape podium;
    podium.radius = recipe.planeRadius;
    if (recipe.planeGrid) {
        podium.ringSpacing = 2.0f;
        podium.segments = 64;
    }
    int planeMesh = doc.addMesh("plane", scenegen::makePodium(podium), materials.add(recipe.plane));
    doc.addNode({.name = "plane",
                 .translation = {0, StageLayout::planeY(), 0},
                 .mesh = planeMesh,
                 .extras = {{"castsShadow", false}}},
                content);

    MaterialRecipe glow;
    glow.name = "floorGlow";
    glow.baseColor = glm::vec4(recipe.glowColor, 1.0f);
    glow.emissive = recipe.glowColor;
    glow.roughness = 1.0f;
    glow.texture = TextureRecipe{.kind = "glow", .light = glm::vec3(1.0f), .dark = glm::vec3(0.5f)};
    int glowMesh =
        doc.addMesh("floorGlow", scenegen::makeDisc(11.0f, 48, true), materials.add(glow));
    doc.addNode({.name = "floorGlow",
                 .translation = {0, StageLayout::planeY() + 0.03f, -1.0f},
                 .mesh = glowMesh,
                 .extras = {{"opacity", 0}, {"castsShadow", false}}},
                content);

    auto addLight = [&](const scenegen::LightDesc& desc, glm::vec3 from, glm::vec3 to) {
        doc.addNode({.name = desc.name,
                     .translation = from,
                     .rotation = scenegen::lookRotation(from, to),
                     .light = doc.addLight(desc)});
    };
    auto key = light("keyLight", scenegen::LightKind::directional, recipe.key);
    key.castsShadow = true;
    addLight(key, {-16, 30, 24}, {0, 2, 0});
    addLight(light("fillLight", scenegen::LightKind::directional, recipe.fill), {24, 8, 22},
             {0, 4, 0});
    addLight(light("rimLight", scenegen::LightKind::directional, recipe.rim), {4, 16, -30},
             {0, 4, 0});
    addLight(light("ambientLight", scenegen::LightKind::ambient, recipe.ambient), {0, 30, 0},
             {0, 0, 0});
    auto accent = light("accentLight", scenegen::LightKind::point,
                        LightRecipe{.color = recipe.accentColor, .intensity = 0});
    accent.range = 40;
    addLight(accent, {0, rowY + 1, 9}, {0, rowY, 0});

    doc.addNode(
        {.name = "audioNode", .translation = {0, rowY, 0}, .extras = {{"soundNode", true}}});
    return doc.glb();
}

}  // namespace assetgen::themes
