#include "tools/gen-themes/StageScene.h"

#include <cmath>

#include "tools/gen-themes/CharacterModels.h"
#include "tools/gen-themes/Materials.h"
#include "tools/scenegen/GltfDocument.h"
#include "tools/scenegen/Shapes.h"

namespace assetgen::themes {

namespace {

// Height of the view at the origin's depth, projected onto the world's vertical (the band's
// fractions of it are what the app measures).
float verticalExtent() {
    // A full-height row spans 28 % of it and floats above the plane top:
    // 7 % of it (the band's bottom) = plane top + gap x row scale, row scale = 28 % of it / 8.1.
    return StageLayout::kPlaneTop / (0.07f - StageLayout::kFloatGap * 0.28f / kCapHeight);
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

glm::vec3 StageLayout::cameraEye() {
    float pitch = glm::radians(kPitch);
    float height = verticalExtent() / std::cos(pitch);
    float distance = 0.5f * height / std::tan(glm::radians(kFieldOfView) * 0.5f);
    return {0.0f, distance * std::sin(pitch), distance * std::cos(pitch)};
}

float StageLayout::rowCentreY() {
    // Halfway between 15 % and 43 % from the top: 21 % of the height above the centre.
    return 0.21f * verticalExtent();
}

float StageLayout::rowScale() {
    return 0.28f * verticalExtent() / kCapHeight;
}

std::vector<std::uint8_t> mainScene(const StageRecipe& recipe) {
    scenegen::GltfDocument doc;
    MaterialWriter materials(doc);
    doc.setSceneExtras({{"backgroundColor", scenegen::tidy(recipe.background)}});
    const float rowY = StageLayout::rowCentreY();
    const float unit = StageLayout::rowScale();
    const glm::vec3 eye = StageLayout::cameraEye();

    int container = doc.addNode({.name = "cameraContainer",
                                 .translation = eye,
                                 .rotation = scenegen::lookRotation(eye, glm::vec3(0.0f))});
    int camera = doc.addPerspectiveCamera("camera", glm::radians(StageLayout::kFieldOfView), 2.0f,
                                          glm::length(eye) * 5.0f);
    doc.addNode({.name = "camera", .camera = camera}, container);

    int content = doc.addNode({.name = "rotatingContent"});
    int numbers = doc.addNode(
        {.name = "numberContainer", .translation = {0, rowY, 0}, .scale = glm::vec3(unit)},
        content);
    doc.addNode({.name = "fxBurst"}, numbers);
    doc.addNode({.name = "fxRing", .translation = {0, 0, 1.5f}}, numbers);

    scenegen::PodiumShape podium;
    podium.radius = recipe.planeRadius * unit;
    podium.thickness = StageLayout::kPlaneTop - StageLayout::kPlaneBottom;
    podium.rimRadius = 0.8f * unit;
    // A flat top needs no rings, fragments being shaded one by one: every triangle costs each
    // pass that draws the floor on software rasterisers. The grid look shows its rings.
    podium.ringSpacing = podium.radius;
    if (recipe.planeGrid) {
        podium.ringSpacing = 2.0f * unit;
        podium.segments = 64;
    }
    int planeMesh = doc.addMesh("plane", scenegen::makePodium(podium), materials.add(recipe.plane));
    doc.addNode({.name = "plane",
                 .translation = {0, StageLayout::kPlaneTop, 0},
                 .mesh = planeMesh,
                 .extras = {{"castsShadow", false}}},
                content);
    if (recipe.plane.look == "wireframe") {
        // Lines alone would show what stands inside the drum (the copies the app keeps there)
        // and its far side: a dark solid just inside the lines hides both.
        scenegen::PodiumShape solid = podium;
        solid.ringSpacing = solid.radius;
        MaterialRecipe fill;
        fill.name = "planeFill";
        fill.baseColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        fill.roughness = 1.0f;
        doc.addNode(
            {.name = "planeFill",
             .translation = {0, StageLayout::kPlaneTop - 0.02f * unit, 0},
             .scale = glm::vec3(0.995f),
             .mesh = doc.addMesh("planeFill", scenegen::makePodium(solid), materials.add(fill)),
             .extras = {{"castsShadow", false}}},
            content);
    }

    MaterialRecipe glow;
    glow.name = "floorGlow";
    glow.baseColor = glm::vec4(recipe.glowColor, 1.0f);
    glow.emissive = recipe.glowColor;
    glow.roughness = 1.0f;
    glow.texture = TextureRecipe{.kind = "glow", .light = glm::vec3(1.0f), .dark = glm::vec3(0.5f)};
    int glowMesh =
        doc.addMesh("floorGlow", scenegen::makeDisc(11.0f * unit, 48, true), materials.add(glow));
    doc.addNode({.name = "floorGlow",
                 .translation = {0, StageLayout::kPlaneTop + 0.05f, -unit},
                 .mesh = glowMesh,
                 .extras = {{"opacity", 0}, {"castsShadow", false}}},
                content);

    // Lights aim at the rows from the same directions on every stage.
    const glm::vec3 rows(0, rowY, 0);
    auto addLight = [&](const scenegen::LightDesc& desc, glm::vec3 offset) {
        glm::vec3 from = rows + offset * unit;
        doc.addNode({.name = desc.name,
                     .translation = from,
                     .rotation = scenegen::lookRotation(from, rows),
                     .light = doc.addLight(desc)});
    };
    auto key = light("keyLight", scenegen::LightKind::directional, recipe.key);
    key.castsShadow = true;
    addLight(key, {-16, 28, 24});
    addLight(light("fillLight", scenegen::LightKind::directional, recipe.fill), {24, 4, 22});
    addLight(light("rimLight", scenegen::LightKind::directional, recipe.rim), {4, 12, -30});
    addLight(light("ambientLight", scenegen::LightKind::ambient, recipe.ambient), {0, 30, 0});
    auto accent = light("accentLight", scenegen::LightKind::point,
                        LightRecipe{.color = recipe.accentColor, .intensity = 0});
    accent.range = 40 * unit;
    addLight(accent, {0, 1, 9});

    doc.addNode(
        {.name = "audioNode", .translation = {0, rowY, 0}, .extras = {{"soundNode", true}}});
    return doc.glb();
}

}  // namespace assetgen::themes
