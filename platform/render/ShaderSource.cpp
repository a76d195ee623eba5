/*
 * Assembles GLSL text from shared pieces. programKeyFor reduces a material, the lights and the
 * shadow choice to a key, and surfaceFragmentShader turns that key into #define lines ahead of the
 * common text, whose #if branches and loop bounds then select the variant. The frame block and the
 * fragment head are reused by the shadow mask program, so both take the shadow decision from the
 * same code. The functions keep no state: equal keys give equal text.
 */
#include "platform/render/ShaderSource.h"

#include <algorithm>
#include <string_view>

#include "platform/render/DrawList.h"

namespace render {

namespace {

// Kept identical in both stages, as GLSL requires of a shared block.
constexpr std::string_view kFrameBlock = R"(
layout(std140) uniform FrameData {
    highp mat4 u_view;
    highp mat4 u_inverseView;
    highp mat4 u_projection;
    highp mat4 u_shadowMatrix;
    // xyz: camera position; w: 1 for perspective, 0 for orthographic.
    highp vec4 u_cameraPosition;
    highp vec4 u_ambient;
    // x: count of lights that give light, y: environment intensity, z: time, w: exposure.
    // The arrays hold the directional lights first, then the point and spot lights.
    highp vec4 u_frameParams;
    // x: index of the shadow light or -1, y: shadow-map texel size, z: depth bias, w: strength.
    highp vec4 u_shadowParams;
    // x: nearest, y: farthest view distance of what is drawn.
    highp vec4 u_depthRange;
    // rgb: radiance; w: 1 directional, 2 point, 3 spot.
    highp vec4 u_lightColor[8];
    // xyz: position; w: range (0 for none).
    highp vec4 u_lightPosition[8];
    highp vec4 u_lightDirection[8];
    // x, y: cosines of the outer and inner half angles.
    highp vec4 u_lightCone[8];
};
)";

// Has to follow kFrameBlock, which declares the view, projection and shadow matrices it uses. The
// shadow coordinate is passed on undivided, and the fragment stage divides by w after
// interpolation, as a perspective light needs.
constexpr std::string_view kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_texCoord;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;

out vec3 v_worldPosition;
out vec3 v_worldNormal;
out vec2 v_texCoord;
out vec4 v_shadowCoord;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_worldNormal = u_normalMatrix * a_normal;
    v_texCoord = a_texCoord;
    v_shadowCoord = u_shadowMatrix * world;
    gl_Position = u_projection * (u_view * world);
    gl_PointSize = 1.0;
}
)";

// Comes after the #define lines, because calcShadowLight tests CALC_NO_SHADOW, and before any
// modifier, which needs SurfaceInput and FrameInput. Fragments outside the shadow map count as
// lit. The depth bias grows from one to four times its base as the surface turns away from the
// light. With one of four taps lit and strength 0.8, calcShadow gives 1 * 0.2 + 0.25 * 0.8 = 0.4.
// The factor calcPi at the end of calcLightTerm cancels the division in the diffuse term, so a
// light of radiance 1 shining straight on gives about the diffuse colour itself.
constexpr std::string_view kSurfaceFragmentHead = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;

in vec3 v_worldPosition;
in vec3 v_worldNormal;
in vec2 v_texCoord;
in vec4 v_shadowCoord;

uniform vec4 u_baseColor;
uniform vec3 u_emissive;
// x: metallic, y: roughness, z: alpha cutoff, w: opacity.
uniform vec4 u_material;
// 1 when the base colour's alpha counts (blend and mask), else 0.
uniform float u_alphaFromBase;
uniform vec4 u_multiplyColor;
uniform float u_multiplyIntensity;
uniform mat3 u_multiplyTransform;
uniform sampler2D u_baseColorTexture;
uniform sampler2D u_multiplyTexture;
uniform sampler2DShadow u_shadowMap;

layout(location = 0) out vec4 fragColor;

const float calcPi = 3.14159265;

struct SurfaceInput {
    vec4 diffuse;
    vec3 viewNormal;
    vec3 worldNormal;
    vec3 viewPosition;
    vec3 worldPosition;
    vec2 texCoord;
};

struct FrameInput {
    mat4 viewTransform;
    mat4 inverseViewTransform;
    mat4 projectionTransform;
    float time;
};

// The sRGB curve from square roots (within a quarter of an 8-bit step); pow() costs several
// times as much on software rasterisers.
vec3 calcLinearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0,
                 1.0);
}

// Filmic curve (a fit of the ACES reference tone mapping). The fit expects its input scaled
// by 0.6; so scaled, mid-tones stay close to a plain linear-to-sRGB conversion and only
// highlights roll off.
vec3 calcToneMap(vec3 x) {
    x *= 0.6 * u_frameParams.w;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// The environment metals reflect: a gradient sky over a dark ground with a broad bright panel
// high up, made blurrier for rougher surfaces.
vec3 calcSky(vec3 d, float roughness) {
    const vec3 zenith = vec3(0.22, 0.30, 0.45);
    const vec3 horizon = vec3(0.75, 0.74, 0.72);
    const vec3 ground = vec3(0.05, 0.045, 0.04);
    float w = mix(0.03, 0.9, roughness);
    vec3 sky = mix(horizon, zenith, smoothstep(0.0, 0.7 + w, d.y));
    vec3 c = mix(ground, sky, smoothstep(-w, w, d.y));
    float panel = max(dot(d, vec3(-0.3939, 0.7878, 0.4739)), 0.0);
    c += vec3(1.4) * pow(panel, mix(48.0, 2.0, roughness)) * mix(1.0, 0.3, roughness);
    return c;
}

// The split-sum environment term, as an analytic fit (Karis, mobile).
vec2 calcEnvironmentBrdf(float roughness, float NdotV) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * NdotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

// Fraction of the shadow light reaching the fragment, with a 4-tap filtered lookup.
float calcShadow(vec3 N, vec3 L) {
    vec3 c = v_shadowCoord.xyz / v_shadowCoord.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(N, L), 0.0, 1.0);
    float z = c.z - u_shadowParams.z * (1.0 + 3.0 * slope);
    float t = u_shadowParams.y;
    float lit = texture(u_shadowMap, vec3(c.xy + vec2(-t, -t), z)) +
                texture(u_shadowMap, vec3(c.xy + vec2(t, -t), z)) +
                texture(u_shadowMap, vec3(c.xy + vec2(-t, t), z)) +
                texture(u_shadowMap, vec3(c.xy + vec2(t, t), z));
    return mix(1.0, lit * 0.25, u_shadowParams.w);
}
// How much of the shadow light (index `shadowIndex`, none below 0) reaches the fragment.
float calcShadowLight(vec3 N, int shadowIndex) {
#ifdef CALC_NO_SHADOW
    return 1.0;
#else
    if (shadowIndex < 0) return 1.0;
    vec4 light = u_lightColor[shadowIndex];
    vec3 L = light.w < 1.5 ? -u_lightDirection[shadowIndex].xyz
                           : normalize(u_lightPosition[shadowIndex].xyz - v_worldPosition);
    return calcShadow(N, L);
#endif
}

// What one light of `radiance` times `strength` from direction `L` adds: the diffuse and
// specular terms, with the height-correlated Smith visibility in its form without square roots.
vec3 calcLightTerm(vec3 N, vec3 V, vec3 L, vec3 radiance, float strength, float NdotV,
                   vec3 diffuseColor, vec3 F0, float a, float a2) {
    float NdotL = dot(N, L);
    if (NdotL <= 0.0) return vec3(0.0);
    vec3 H = normalize(L + V);
    float NdotH = max(dot(N, H), 0.0);
    float VdotH = max(dot(V, H), 0.0);
    float dd = NdotH * NdotH * (a2 - 1.0) + 1.0;
    float D = a2 / (calcPi * dd * dd);
    float visibility = 0.5 / mix(2.0 * NdotL * NdotV, NdotL + NdotV, a);
    float f = 1.0 - VdotH;
    float f2 = f * f;
    vec3 F = F0 + (1.0 - F0) * (f2 * f2 * f);
    vec3 brdf = (1.0 - F) * diffuseColor / calcPi + D * visibility * F;
    return brdf * radiance * (calcPi * NdotL * strength);
}
)";

constexpr std::string_view kSurfaceFragmentMain = R"(
void main() {
    vec3 N = normalize(v_worldNormal);
    if (!gl_FrontFacing) N = -N;
    float opacity = u_material.w;
    vec4 base = u_baseColor;
#ifdef CALC_BASE_COLOR_TEXTURE
    base *= texture(u_baseColorTexture, v_texCoord);
#endif
#ifdef CALC_ALPHA_MASK
    if (base.a < u_material.z) discard;
    base.a = 1.0;
#endif
    vec3 viewPosition = (u_view * vec4(v_worldPosition, 1.0)).xyz;

#if defined(CALC_LOOK_NORMAL)
    fragColor = vec4((N * 0.5 + 0.5) * opacity, opacity);
#elif defined(CALC_LOOK_DEPTH)
    float span = max(u_depthRange.y - u_depthRange.x, 1e-4);
    float t = clamp((-viewPosition.z - u_depthRange.x) / span, 0.0, 1.0);
    fragColor = vec4(vec3(1.0 - t) * opacity, opacity);
#else
#ifdef CALC_SURFACE_MODIFIER
    SurfaceInput surface = SurfaceInput(base, normalize(mat3(u_view) * N), N, viewPosition,
                                        v_worldPosition, v_texCoord);
    calcSurfaceModifier(surface,
                        FrameInput(u_view, u_inverseView, u_projection, u_frameParams.z));
    base = surface.diffuse;
#endif
    float metallic = clamp(u_material.x, 0.0, 1.0);
    float roughness = clamp(u_material.y, 0.04, 1.0);
    vec3 V = u_cameraPosition.w > 0.5 ? normalize(u_cameraPosition.xyz - v_worldPosition)
                                      : normalize(u_inverseView[2].xyz);
    float NdotV = max(dot(N, V), 1e-4);
    vec3 diffuseColor = base.rgb * (1.0 - metallic);
    vec3 F0 = mix(vec3(0.04), base.rgb, metallic);
    float a = roughness * roughness;
    float a2 = a * a;

    // The shadow is looked up once, outside the loop: branches inside it run for every light on
    // software rasterisers.
    int shadowIndex = int(u_shadowParams.x);
    float shadow = calcShadowLight(N, shadowIndex);

    vec3 color = vec3(0.0);
    for (int i = 0; i < CALC_DIRECTIONAL_COUNT; ++i) {
        float strength = i == shadowIndex ? shadow : 1.0;
        color += calcLightTerm(N, V, -u_lightDirection[i].xyz, u_lightColor[i].rgb, strength,
                               NdotV, diffuseColor, F0, a, a2);
    }
    // A loop of its own, so directional lights go without the falloff: software rasterisers
    // run both sides of a branch.
    for (int i = CALC_DIRECTIONAL_COUNT; i < CALC_LIGHT_COUNT; ++i) {
        vec4 light = u_lightColor[i];
        vec3 toLight = u_lightPosition[i].xyz - v_worldPosition;
        float d = length(toLight);
        vec3 L = toLight / max(d, 1e-4);
        float strength = 1.0;
        float range = u_lightPosition[i].w;
        if (range > 0.0) {
            float r = d / range;
            float w = clamp(1.0 - r * r * r * r, 0.0, 1.0);
            strength = w * w;
        }
        if (light.w > 2.5) {
            strength *= smoothstep(u_lightCone[i].x, u_lightCone[i].y,
                                   dot(-L, u_lightDirection[i].xyz));
        }
        if (i == shadowIndex) strength *= shadow;
        color += calcLightTerm(N, V, L, light.rgb, strength, NdotV, diffuseColor, F0, a, a2);
    }

    vec2 ab = calcEnvironmentBrdf(roughness, NdotV);
    vec3 specular = F0 * ab.x + ab.y;
    color += u_ambient.rgb * (diffuseColor + specular);
    color += calcSky(reflect(-V, N), roughness) * specular * u_frameParams.y;
    color += u_emissive;

#ifdef CALC_MULTIPLY_TEXTURE
    vec3 layer = texture(u_multiplyTexture, (u_multiplyTransform * vec3(v_texCoord, 1.0)).xy).rgb;
#else
    vec3 layer = u_multiplyColor.rgb;
#endif
    color *= mix(vec3(1.0), layer, u_multiplyIntensity);

    float alpha = mix(1.0, base.a, u_alphaFromBase) * opacity;
    fragColor = vec4(calcLinearToSrgb(calcToneMap(color)) * alpha, alpha);
#endif
}
)";

// GLSL ES wants this directive on the very first line, so it must lead the text; the raw string
// pieces begin with a newline and cannot come before it.
std::string versionLine() {
    return "#version 300 es\n";
}

}  // namespace

// Settings that make no difference to the program are brought to one fixed value, so that
// materials which can share a program get equal keys instead of compiling the same thing twice.
ProgramKey programKeyFor(const scene::Material* material, LightSetup lights, bool receivesShadow) {
    ProgramKey key;
    key.lightCount = std::clamp(lights.count, 0, kMaxLights);
    // Bounded by the count already clamped, so the second light loop cannot start past its end: 5
    // directional of 3 lights becomes 3 of 3.
    key.directionalCount = std::clamp(lights.directional, 0, key.lightCount);
    // Without lights there is nothing to shadow: one program either way.
    key.receivesShadow = receivesShadow || key.lightCount == 0;
    if (!material) return key;
    key.look = material->look();
    key.isAlphaMask = material->alphaMode() == scene::AlphaMode::mask;
    key.hasBaseColorTexture = material->baseColorTexture() != nullptr;
    // Must come before the two tests below, so that wireframe keeps its lights, multiply texture
    // and modifier like the standard look.
    if (key.look == scene::MaterialLook::wireframe) key.look = scene::MaterialLook::standard;
    // The normal and depth looks do no lighting, so light counts and the shadow choice would only
    // split equal programs. The mask flag and the base colour texture stay in the key, because the
    // mask test still runs for these looks.
    if (key.look != scene::MaterialLook::standard) {
        key.lightCount = 0;
        key.directionalCount = 0;
        key.receivesShadow = true;
    }
    // Only the standard branch of the shader reads these two; for the other looks they keep their
    // empty defaults.
    if (key.look == scene::MaterialLook::standard) {
        key.hasMultiplyTexture = material->multiply().texture != nullptr;
        key.surfaceModifier = material->surfaceShaderModifier();
    }
    return key;
}

std::string surfaceVertexShader() {
    std::string s = versionLine();
    s += kFrameBlock;
    s += kSurfaceVertex;
    return s;
}

// The order is fixed: version, defines, frame block, head, modifier function, main. Each part uses
// names from those before it.
std::string surfaceFragmentShader(const ProgramKey& key) {
    std::string s = versionLine();
    if (key.hasBaseColorTexture) s += "#define CALC_BASE_COLOR_TEXTURE\n";
    if (key.isAlphaMask) s += "#define CALC_ALPHA_MASK\n";
    s += "#define CALC_LIGHT_COUNT " + std::to_string(key.lightCount) + "\n";
    // Splits the lights between the two loops: with 3 lights of which 1 is directional, the first
    // loop runs index 0 and the second 1 and 2. Lights must be stored in that order in the frame
    // block.
    s += "#define CALC_DIRECTIONAL_COUNT " + std::to_string(key.directionalCount) + "\n";
    if (!key.receivesShadow) s += "#define CALC_NO_SHADOW\n";
    switch (key.look) {
        case scene::MaterialLook::normalColor: s += "#define CALC_LOOK_NORMAL\n"; break;
        case scene::MaterialLook::depthColor: s += "#define CALC_LOOK_DEPTH\n"; break;
        case scene::MaterialLook::standard:
        // programKeyFor has already turned wireframe into standard; a key filled in by hand gets
        // the same text here.
        case scene::MaterialLook::wireframe:
            if (key.hasMultiplyTexture) s += "#define CALC_MULTIPLY_TEXTURE\n";
            if (!key.surfaceModifier.empty()) s += "#define CALC_SURFACE_MODIFIER\n";
            break;
    }
    s += kFrameBlock;
    s += kSurfaceFragmentHead;
    if (!key.surfaceModifier.empty()) {
        // These views point into the key's own string and copy nothing, so they are valid only
        // while the key is.
        std::string_view text = key.surfaceModifier;
        std::string_view declarations;
        std::string_view body = text;
        constexpr std::string_view kBodyMarker = "#pragma body";
        std::size_t marker = text.find(kBodyMarker);
        if (marker != std::string_view::npos) {
            declarations = text.substr(0, marker);
            std::size_t end = text.find('\n', marker);
            body = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        // Line numbers in compiler messages then count from the modifier's first line.
        s += "#line 1\n";
        s += declarations;
        // `inout` carries the modifier's change to surface.diffuse back to main, while `frame` is
        // a copy whose changes are lost.
        s += "\nvoid calcSurfaceModifier(inout SurfaceInput surface, in FrameInput frame) {\n";
        s += body;
        // The newline first keeps a line comment at the end of the body from swallowing the
        // closing brace.
        s += "\n}\n";
    }
    s += kSurfaceFragmentMain;
    return s;
}

// Reads positions only and does without the frame block: the single matrix must take model space
// all the way to the light's clip space.
std::string shadowVertexShader() {
    return versionLine() + R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightModel;
void main() {
    gl_Position = u_lightModel * vec4(a_position, 1.0);
}
)";
}

// Leaves CALC_NO_SHADOW undefined, so the lookup is compiled in. Partly shadowed fragments are
// kept too: three of four taps lit at full strength give 0.75, which is below 1. With a shadow
// index below 0 every fragment is discarded.
std::string shadowMaskFragmentShader() {
    std::string s = versionLine();
    s += kFrameBlock;
    s += kSurfaceFragmentHead;
    s += R"(
// Only where the shadow light is blocked, as the surface program decides it.
void main() {
    vec3 N = normalize(v_worldNormal);
    if (!gl_FrontFacing) N = -N;
    float shadow = calcShadowLight(N, int(u_shadowParams.x));
    if (shadow >= 1.0) discard;
    fragColor = vec4(0.0);
}
)";
    return s;
}

// An ES program needs a fragment stage to link, even when only depth is wanted; the depth itself
// comes from the rasteriser, so main stays empty.
std::string depthFragmentShader() {
    return versionLine() + R"(
precision mediump float;
void main() {}
)";
}

std::string shadowFragmentShader() {
    return versionLine() + R"(
precision mediump float;
void main() {}
)";
}

// Needs no vertex buffer: draw three vertices as one triangle. Vertex numbers 0, 1, 2 give corners
// (0, 0), (2, 0), (0, 2), which become (-1, -1), (3, -1), (-1, 3) in clip space and cover the
// whole viewport. Depth lands on the far plane, so the depth function must let that value pass for
// anything to appear.
std::string backgroundVertexShader() {
    return versionLine() + R"(
// Texture coordinates at the viewport's top left (x, y) and its size (z, w), in the texture's
// own orientation.
uniform vec4 u_uvRect;
out vec2 v_texCoord;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    // corner.y runs up the viewport from its bottom.
    v_texCoord = u_uvRect.xy + vec2(corner.x, 1.0 - corner.y) * u_uvRect.zw;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";
}

// Opacity scales all four channels, which fits premultiplied colour: (0.4, 0.2, 0, 0.5) at opacity
// 0.5 becomes (0.2, 0.1, 0, 0.25).
std::string backgroundFragmentShader() {
    return versionLine() + R"(
precision mediump float;
in vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_opacity;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_texCoord) * u_opacity;
}
)";
}

}  // namespace render
