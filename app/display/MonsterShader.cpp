/*
 * Recognises the monster theme by its id and puts a darkening surface shader on the first material
 * of a node and of the geometry nodes below it.
 */
#include "app/display/MonsterShader.h"

namespace calc {

// The absolute value treats both directions along the light's line alike, so a surface darkens
// when its normal is more than 60 degrees off that line (cosine below 0.5). As the shadow colour
// is black, the mix is a factor of 0.88: a channel of 0.5 becomes 0.44.
const std::string_view kMonsterCustomShader = R"(const vec3 lightWorldPos = vec3(3.0, 5.0, 10.0);
const vec3 lightWorldTarget = vec3(0.0, 0.0, 0.0);
const float shadowOnPoint = 0.5;
const float shadowPercentage = 0.12;
const vec3 shadowColor = vec3(0.0, 0.0, 0.0);
vec3 lightDirection = normalize(lightWorldTarget - lightWorldPos);
vec3 worldNormal = normalize((frame.inverseViewTransform * vec4(surface.viewNormal, 0.0)).xyz);
float absDot = abs(dot(lightDirection, worldNormal));
if (absDot < shadowOnPoint) {
    surface.diffuse.rgb = surface.diffuse.rgb * (1.0 - shadowPercentage)
        + shadowColor * shadowPercentage;
}
)";

bool usesMonsterShader(const Theme& theme) {
    return theme.info().id == kMonsterThemeId;
}

namespace {

void applyTo(const scene::Node& node) {
    if (!node.geometry) return;
    if (auto material = node.geometry->firstMaterial()) {
        // A material that already has this text is left alone, so applying the shader repeatedly
        // sets it once.
        if (material->surfaceShaderModifier() != kMonsterCustomShader) {
            material->setSurfaceShaderModifier(std::string(kMonsterCustomShader));
        }
    }
}

}  // namespace

void applyMonsterShader(const scene::Node& node) {
    applyTo(node);
    for (const auto& child :
         node.childNodes([](const scene::Node& n) { return n.geometry != nullptr; }))
        applyTo(*child);
}

}  // namespace calc
