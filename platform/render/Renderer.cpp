#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/RunLoop.h"
#include "platform/render/DrawList.h"
#include "platform/render/GeometryCache.h"
#include "platform/render/GlFrameScope.h"
#include "platform/render/GlObjects.h"
#include "platform/render/MaterialCache.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/RenderLog.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenProjection.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/StageCache.h"
#include "platform/render/TextureCache.h"

namespace render {

namespace {

// The FrameData block of the shaders, in std140 layout (every member a multiple of 16 bytes).
struct FrameUniforms {
    glm::mat4 view{1.0f};
    glm::mat4 inverseView{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 shadowMatrix{1.0f};
    // World position; w is 1 for a perspective camera and 0 otherwise.
    glm::vec4 cameraPosition{0.0f};
    glm::vec4 ambient{0.0f};
    // x is the number of lit lights, y the environment intensity, z the time and w the exposure.
    glm::vec4 frameParams{0.0f};
    // x is the index of the light that casts the shadow, or -1 for no shadow; y is the size of a
    // shadow texel, z the depth bias and w the strength.
    glm::vec4 shadowParams{0.0f};
    // x is the nearest and y the farthest depth of the draw list, neither below zero.
    glm::vec4 depthRange{0.0f};
    // The four arrays share one index per light. Here rgb is the radiance and w the code from
    // lightTypeCode.
    glm::vec4 lightColor[kMaxLights];
    // w is the light's range.
    glm::vec4 lightPosition[kMaxLights];
    glm::vec4 lightDirection[kMaxLights];
    // x is the cosine of the outer cone angle, y that of the inner.
    glm::vec4 lightCone[kMaxLights];
};
// Four matrices of 64 bytes, five single vectors of 16 and four arrays of vectors. A member added
// here changes the sum and has to be added to the shaders' block at the same place.
static_assert(sizeof(FrameUniforms) == 4 * 64 + 5 * 16 + 4 * kMaxLights * 16);

// What one draw item is drawn with, looked up once per frame.
struct Resolved {
    bool isValid = false;
    const SurfaceProgram* program = nullptr;
    // The same without the shadow lookups: stage items, on frames with a shadow (else null).
    const SurfaceProgram* unshadowedProgram = nullptr;
    const scene::Material* material = nullptr;
    GLuint vertexArray = 0;
    GLenum mode = GL_TRIANGLES;
    GLuint indices = 0;
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    // The element's triangles for the shadow pass (0 for lines and points).
    GLuint shadowIndices = 0;
    GLsizei shadowCount = 0;
    GLenum shadowIndexType = GL_UNSIGNED_SHORT;
    // Zero in either texture field makes applyMaterial bind the white texture.
    GLuint baseColorTexture = 0;
    GLuint multiplyTexture = 0;
};

// Gives the number the shaders find in lightColor.w; changing a code here means changing it there.
float lightTypeCode(scene::LightType type) {
    switch (type) {
        case scene::LightType::directional: return 1.0f;
        case scene::LightType::point: return 2.0f;
        case scene::LightType::spot: return 3.0f;
        case scene::LightType::ambient: return 0.0f;
    }
    return 0.0f;
}

// The setup of a frame's punctual lights.
LightSetup setupOf(const std::vector<LightItem>& lights) {
    LightSetup setup;
    for (const LightItem& light : lights)
        setup.add(light.type);
    return setup;
}

// Clip space -1...1 to texture space 0...1.
const glm::mat4 kShadowBias =
    glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

// Passed to the shaders as shadowParams.z according to the light's type; the spot value is a fifth
// of the directional one.
constexpr float kDirectionalShadowBias = 0.002f;
constexpr float kSpotShadowBias = 0.0004f;

PixelRect intersected(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Culling as a material asks for it (single-sided faces are culled from behind), with the
// winding of front faces turned around under a mirroring transform; GL state changes only
// when needed.
class FaceCulling {
public:
    // Puts GL into the state that frontFace_ starts with, so the first comparison in apply is
    // valid.
    FaceCulling() { glFrontFace(GL_CCW); }
    // Resets the winding only. Whether culling is on is left as the last item set it, so code that
    // needs it off has to disable it.
    ~FaceCulling() { glFrontFace(GL_CCW); }
    FaceCulling(const FaceCulling&) = delete;
    FaceCulling& operator=(const FaceCulling&) = delete;

    void apply(const scene::Material* material, const glm::mat3& linear) {
        // An item without a material counts as single-sided.
        int wantCull = (material && material->isDoubleSided()) ? 0 : 1;
        if (wantCull != cull_) {
            cull_ = wantCull;
            if (cull_) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        // A negative determinant means the transform mirrors: a scale of (-1, 1, 1) gives -1, and
        // triangles wound counter-clockwise arrive clockwise.
        GLenum wantFront = glm::determinant(linear) < 0 ? GL_CW : GL_CCW;
        if (wantFront != frontFace_) {
            frontFace_ = wantFront;
            glFrontFace(frontFace_);
        }
    }

private:
    // Neither on nor off yet, so the first apply sets the GL state whatever it was before.
    int cull_ = -1;
    GLenum frontFace_ = GL_CCW;
};

}  // namespace

struct Renderer::Impl {
    // Creates GL objects, so a context has to be current when a renderer is constructed.
    explicit Impl(RenderSettings s) : settings(s) {
        frameUniforms = GlBuffer::create();
        glBindBuffer(GL_UNIFORM_BUFFER, frameUniforms.get());
        // Storage is allocated once at full size; uploadFrame later only overwrites its contents.
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);

        const std::uint8_t white[4] = {255, 255, 255, 255};
        // Stands in for a missing base colour or multiply texture, so both samplers have a texture
        // behind them without separate programs.
        whiteTexture = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, whiteTexture.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // A single-level texture is incomplete under the default filter, which expects mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        // Bound to the shadow unit when there is no shadow, so the sampler always has a depth
        // texture with comparison behind it.
        const std::uint32_t far = 0xffffffffu;
        noShadow = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, noShadow.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, &far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // The texel holds the largest depth, 1.0, so a comparison with any reference from 0 to 1
        // passes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);

        // Core profiles refuse to draw without a vertex array bound, even when the vertex shader
        // reads no attributes, as in the full-viewport triangles.
        emptyVertexArray = GlVertexArray::create();
    }

    bool draw(const scene::Scene& scene, const scene::Node& pointOfView, const PixelRect& viewport,
              double time, float opacity, const std::optional<PixelRect>& limit);
    SceneFrame describeFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                             const PixelRect& viewport, double time);
    // The passes of a draw, in order.
    void collectFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                      const PixelRect& viewport, double time);
    std::optional<glm::mat4> shadowPass();
    StageCache::Use prepareStage(const scene::Scene& scene, const PixelRect& viewport, double time);
    void colourPass(const scene::Scene& scene, const PixelRect& viewport, const PixelRect& drawn,
                    double time, StageCache::Use stageUse,
                    const std::optional<glm::mat4>& shadowViewProjection);
    bool deliver(GLuint destination, const PixelRect& viewport, const PixelRect& drawn,
                 float opacity);
    void composite(GLuint destination, const PixelRect& viewport, const PixelRect& drawn,
                   float opacity);
    // The shadow light's view and projection, when the frame collected has a shadow.
    std::optional<glm::mat4> shadowLightViewProjection() const;
    // A dark shadow light casts nothing to see.
    bool shadowLightGivesLight() const {
        return list.shadowLight >= 0 &&
               list.lights[static_cast<std::size_t>(list.shadowLight)].givesLight();
    }
    bool resolve(const DrawItem& item, Resolved& out);
    void drawShadowPass(const glm::mat4& lightViewProjection);
    void drawBackground(const scene::Background& background, const PixelRect& viewport);
    // Clears colour and depth of `viewport` (in the bound framebuffer, under its scissor box) to
    // the scene's background.
    void clearToBackground(const scene::Scene& scene, const PixelRect& viewport, double time);
    // With `depth`, through that program instead of the items' own (colour writes are the
    // caller's to mask); without `shadows`, through their programs without the shadow lookups
    // where they have one.
    void drawItems(const std::vector<std::uint32_t>& order, const DepthProgram* depth = nullptr,
                   bool shadows = true);
    void drawOpaque(const PixelRect& viewport, const PixelRect& drawn,
                    const std::optional<glm::mat4>& shadowViewProjection);
    void applyMaterial(const SurfaceProgram& program, const Resolved& r, float opacity) const;
    bool isStageItem(std::uint32_t index) const;
    // Where the frame's shadow can fall on the stage.
    std::optional<PixelRect> stageShadowFootprint(const glm::mat4& shadowViewProjection,
                                                  const PixelRect& viewport) const;
    void describeStage(const scene::Scene& scene, const PixelRect& viewport, double time);
    bool buildStagePicture(const scene::Scene& scene, const PixelRect& viewport, double time);
    void uploadFrame(const FrameUniforms& uniforms);
    // With `mask` (the shadow mask program) the shadowed fragments alone, else the whole box.
    void shadeShadowedStage(const DepthProgram* mask);
    bool prepareNode(const scene::Node& node);
    // Adds the punctual lights at and below `node` to `lights`.
    static void countLights(const scene::Node& node, LightSetup& lights);
    void restoreState();
    void sweep() {
        geometries.sweep();
        materials.sweep();
        textures.sweep();
    }

    RenderSettings settings;
    DrawList list;
    std::vector<Resolved> resolved;
    std::vector<std::uint32_t> opaque;
    std::vector<std::uint32_t> transparent;
    std::vector<std::uint32_t> stage;
    std::vector<std::uint32_t> actors;
    StageCache stageCache;
    bool reusedStage = false;
    FrameUniforms frame;
    // How many of the frame's lights shine; and whether the frame has a shadow map.
    int litCount = 0;
    bool hasShadow = false;
    double frameTime = 0;
    // Punctual lights of the frame being drawn, or of the last scene drawn or prepared (what
    // prepared nodes will most likely be drawn under).
    LightSetup lightSetup;

    GeometryCache geometries;
    TextureCache textures;
    ProgramCache programs;
    MaterialCache materials;
    ShadowMap shadowMap;
    RenderTarget target;
    GlBuffer frameUniforms;
    GlTexture whiteTexture;
    GlTexture noShadow;
    GlVertexArray emptyVertexArray;
};

bool Renderer::Impl::resolve(const DrawItem& item, Resolved& out) {
    out = Resolved();
    const scene::GeometryPtr& geometry = *item.geometry;
    GpuGeometry& gpu = geometries.get(geometry);
    if (item.element >= gpu.elements.size()) return false;
    const GpuElement& element = gpu.elements[item.element];
    if (element.count == 0) return false;
    out.material = item.material ? item.material->get() : nullptr;
    out.program = materials.program(item.material, lightSetup, programs);
    if (!out.program) return false;
    out.vertexArray = gpu.vertexArray.get();
    bool isWireframe = out.material && out.material->look() == scene::MaterialLook::wireframe;
    // Wireframes are all holes: they cast no solid shadow.
    if (element.mode == GL_TRIANGLES && !isWireframe) {
        out.shadowIndices = element.indices.get();
        out.shadowCount = element.count;
        out.shadowIndexType = element.indexType;
    }
    if (isWireframe && element.mode != GL_POINTS) {
        const GpuElement& edges = geometries.edges(gpu, *geometry, item.element);
        if (edges.edgeCount == 0) return false;
        out.mode = GL_LINES;
        out.indices = edges.edges.get();
        out.count = edges.edgeCount;
        out.indexType = GL_UNSIGNED_INT;
    } else {
        out.mode = element.mode;
        out.indices = element.indices.get();
        out.count = element.count;
        out.indexType = element.indexType;
    }
    if (out.material) {
        if (out.material->baseColorTexture()) {
            out.baseColorTexture = textures.get(out.material->baseColorTexture(), true);
        }
        if (out.material->multiply().texture) {
            out.multiplyTexture = textures.get(out.material->multiply().texture, true);
        }
    }
    out.isValid = true;
    return true;
}

// Renders the casters' depths as seen from the light. The caller must have made the shadow map and
// checked that the shadow program exists; the map's framebuffer and viewport stay bound
// afterwards.
void Renderer::Impl::drawShadowPass(const glm::mat4& lightViewProjection) {
    const ShadowProgram* program = programs.shadowProgram();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer());
    glViewport(0, 0, shadowMap.size(), shadowMap.size());
    // A scissor box left from other drawing would also limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clearing depth obeys the depth mask, so writes have to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset against shadow acne on surfaces at a grazing angle to the light.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(program->program.get());
    // Faces are culled as they are when drawn: a closed shape's faces turned away from the
    // light are behind the ones facing it, and leaving them out halves the work.
    FaceCulling culling;
    // Runs over the whole list rather than the opaque indices, so a transparent item flagged as a
    // caster is included.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const Resolved& r = resolved[i];
        if (!r.isValid || !item.castsShadow || r.shadowCount == 0) continue;
        culling.apply(r.material, glm::mat3(item.world));
        glm::mat4 lightModel = lightViewProjection * item.world;
        glUniformMatrix4fv(program->lightModel, 1, GL_FALSE, glm::value_ptr(lightModel));
        glBindVertexArray(r.vertexArray);
        // The index buffer binding is stored in the vertex array, so it has to follow the vertex
        // array bind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.shadowIndices);
        glDrawElements(GL_TRIANGLES, r.shadowCount, r.shadowIndexType, nullptr);
    }
    // Left on, the offset would shift the scene's own depths too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 0.0f);
    // FaceCulling does not switch culling off itself.
    glDisable(GL_CULL_FACE);
}

// Fills the viewport with the background picture behind everything else. Without a usable texture
// or program it returns and the clear colour remains.
void Renderer::Impl::drawBackground(const scene::Background& background,
                                    const PixelRect& viewport) {
    GLuint texture = textures.get(background.texture, false);
    const BackgroundProgram* program = texture ? programs.backgroundProgram() : nullptr;
    if (!program) return;
    const scene::Image& image = *background.texture->image;
    // Cover the viewport, centred, keeping the picture's proportions.
    float scale = std::max(static_cast<float>(viewport.width) / static_cast<float>(image.width),
                           static_cast<float>(viewport.height) / static_cast<float>(image.height));
    // The visible share of the picture: a 400x400 image in an 800x400 viewport has scale 2, uRange
    // 1 and vRange 400 / 800 = 0.5. The rectangle then starts at v = 0.25, which crops top and
    // bottom equally.
    float uRange = static_cast<float>(viewport.width) / (scale * static_cast<float>(image.width));
    float vRange = static_cast<float>(viewport.height) / (scale * static_cast<float>(image.height));
    glDisable(GL_DEPTH_TEST);
    // The picture leaves the cleared depths untouched, so scene surfaces at any depth can cover
    // it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program->program.get());
    glUniform4f(program->uvRect, (1.0f - uRange) * 0.5f, (1.0f - vRange) * 0.5f, uRange, vRange);
    glUniform1f(program->opacity, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVertexArray.get());
    // The three vertices make one triangle that covers the viewport; their positions come from the
    // shader, not from a buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Items drawn next have to write depth.
    glDepthMask(GL_TRUE);
}

// Sets the uniforms and textures of one item. Uniform calls act on the program in use, so
// drawItems has to make it current first.
void Renderer::Impl::applyMaterial(const SurfaceProgram& program, const Resolved& r,
                                   float opacity) const {
    if (const scene::Material* m = r.material) {
        // Animated values are sampled once here, so the uniforms below agree with each other.
        scene::MaterialPresentation p = m->presentation(frameTime);
        glUniform4fv(program.baseColor, 1, glm::value_ptr(p.baseColor));
        glUniform3fv(program.emissive, 1, glm::value_ptr(p.emissive));
        // Packs metalness, roughness, alpha cutoff and item opacity into one vector; the branch
        // without a material uses the same order.
        glUniform4f(program.material, p.metallic, p.roughness, m->alphaCutoff(), opacity);
        // The comparison becomes 1.0 for blended materials and 0.0 for the others.
        glUniform1f(program.alphaFromBase, m->alphaMode() == scene::AlphaMode::blend);
        glUniform4fv(program.multiplyColor, 1, glm::value_ptr(p.multiplyColor));
        glUniform1f(program.multiplyIntensity, p.multiplyIntensity);
        glUniformMatrix3fv(program.multiplyTransform, 1, GL_FALSE,
                           glm::value_ptr(m->multiply().contentsTransform));
    } else {
        // Without a material the surface is white, not metallic and half rough, and the multiply
        // intensity is zero.
        glUniform4f(program.baseColor, 1, 1, 1, 1);
        glUniform3f(program.emissive, 0, 0, 0);
        glUniform4f(program.material, 0.0f, 0.5f, 0.5f, opacity);
        glUniform1f(program.alphaFromBase, 0.0f);
        glUniform4f(program.multiplyColor, 1, 1, 1, 1);
        glUniform1f(program.multiplyIntensity, 0.0f);
    }
    glActiveTexture(GL_TEXTURE0 + kBaseColorUnit);
    glBindTexture(GL_TEXTURE_2D, r.baseColorTexture ? r.baseColorTexture : whiteTexture.get());
    glActiveTexture(GL_TEXTURE0 + kMultiplyUnit);
    glBindTexture(GL_TEXTURE_2D, r.multiplyTexture ? r.multiplyTexture : whiteTexture.get());
}

// The caller sets the scissor box and opens the colour and depth masks beforehand: a clear ignores
// the viewport but obeys those.
void Renderer::Impl::clearToBackground(const scene::Scene& scene, const PixelRect& viewport,
                                       double time) {
    scene::Color background = scene.background()->presentationColor(time);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene.background()->texture) drawBackground(*scene.background(), viewport);
}

void Renderer::Impl::drawItems(const std::vector<std::uint32_t>& order, const DepthProgram* depth,
                               bool shadows) {
    const SurfaceProgram* current = nullptr;
    FaceCulling culling;
    if (depth) glUseProgram(depth->program.get());
    for (std::uint32_t index : order) {
        const DrawItem& item = list.items[index];
        const Resolved& r = resolved[index];
        const scene::Material* m = r.material;
        glm::mat3 linear(item.world);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        if (depth) {
            glUniformMatrix4fv(depth->model, 1, GL_FALSE, glm::value_ptr(item.world));
            glUniformMatrix3fv(depth->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        } else {
            const SurfaceProgram* program =
                !shadows && r.unshadowedProgram ? r.unshadowedProgram : r.program;
            if (program != current) {
                current = program;
                glUseProgram(current->program.get());
            }
            glUniformMatrix4fv(current->model, 1, GL_FALSE, glm::value_ptr(item.world));
            glUniformMatrix3fv(current->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            applyMaterial(*current, r, item.opacity);
        }

        culling.apply(m, linear);
        glBindVertexArray(r.vertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.indices);
        glDrawElements(r.mode, r.count, r.indexType, nullptr);
    }
}

bool Renderer::Impl::draw(const scene::Scene& scene, const scene::Node& pointOfView,
                          const PixelRect& viewport, double time, float opacity,
                          const std::optional<PixelRect>& limit) {
    if (viewport.isEmpty() || viewport.x < 0 || viewport.y < 0) {
        renderLog().error("Cannot draw into an empty viewport");
        return false;
    }
    if (!pointOfView.camera) {
        renderLog().error("Cannot draw through %{public}@: the node has no camera",
                          pointOfView.name());
        return false;
    }
    if (!(opacity > 0.0f)) return true;
    const PixelRect drawn = limit ? intersected(*limit, viewport) : viewport;
    if (drawn.isEmpty()) return true;
    const GlFrameScope scope;
    GLint savedViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, savedViewport);

    collectFrame(scene, pointOfView, viewport, time);
    const std::optional<glm::mat4> shadowViewProjection = shadowPass();
    const StageCache::Use stageUse = prepareStage(scene, viewport, time);
    uploadFrame(frame);
    reusedStage = stageUse == StageCache::Use::reuse;

    bool ok = target.ensure(viewport.x + viewport.width, viewport.y + viewport.height,
                            settings.sampleCount);
    if (ok) {
        colourPass(scene, viewport, drawn, time, stageUse, shadowViewProjection);
        ok = deliver(scope.savedDraw(), viewport, drawn, opacity);
        ok = scope.checkErrors("Drawing the scene") && ok;
    }

    scope.restoreFramebuffers();
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    restoreState();
    sweep();
    return ok;
}

// The frame's draw list, its items resolved and ordered, and the frame's uniforms.
void Renderer::Impl::collectFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                                  const PixelRect& viewport, double time) {
    const scene::Camera& camera = *pointOfView.camera;
    glm::mat4 cameraWorld = pointOfView.presentationWorldTransform(time);
    glm::mat4 view = glm::inverse(cameraWorld);
    float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    glm::mat4 projection = camera.projectionMatrix(aspect);

    frameTime = time;
    list.build(*scene.rootNode(), time, view);
    if (settings.autoenablesDefaultLighting && !list.hasAnyLight) list.addHeadlight(cameraWorld);
    lightSetup = setupOf(list.lights);
    litCount = list.orderLightsForShading();

    resolved.resize(list.items.size());
    opaque.clear();
    transparent.clear();
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (!resolve(list.items[i], resolved[i])) continue;
        (list.items[i].isTransparent ? transparent : opaque)
            .push_back(static_cast<std::uint32_t>(i));
    }
    // Opaque front to back, so hidden fragments fail the depth test early; transparent back to
    // front, so each blends over what is behind it.
    // Stable, so that items at equal depths keep their order from frame to frame.
    std::stable_sort(opaque.begin(), opaque.end(), [&](std::uint32_t a, std::uint32_t b) {
        return list.items[a].viewDepth < list.items[b].viewDepth;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [&](std::uint32_t a, std::uint32_t b) {
        return list.items[a].viewDepth > list.items[b].viewDepth;
    });

    frame = FrameUniforms();
    frame.view = view;
    frame.inverseView = cameraWorld;
    frame.projection = projection;
    frame.cameraPosition = glm::vec4(glm::vec3(cameraWorld[3]),
                                     camera.projection == scene::Projection::perspective ? 1 : 0);
    frame.ambient = glm::vec4(list.ambient, 0.0f);
    frame.frameParams = glm::vec4(static_cast<float>(litCount), settings.environmentIntensity,
                                  static_cast<float>(time), settings.exposure);
    for (std::size_t i = 0; i < list.lights.size(); ++i) {
        const LightItem& light = list.lights[i];
        frame.lightColor[i] = glm::vec4(light.radiance, lightTypeCode(light.type));
        frame.lightPosition[i] = glm::vec4(light.position, light.range);
        frame.lightDirection[i] = glm::vec4(light.direction, 0.0f);
        frame.lightCone[i] = glm::vec4(light.cosOuter, light.cosInner, 0.0f, 0.0f);
    }
    frame.shadowParams = glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f);
    frame.depthRange =
        glm::vec4(std::max(list.nearestDepth, 0.0f), std::max(list.farthestDepth, 0.0f), 0, 0);
}

std::optional<glm::mat4> Renderer::Impl::shadowLightViewProjection() const {
    if (!shadowLightGivesLight() || settings.shadowStrength <= 0.0f ||
        settings.shadowMapSize <= 0) {
        return std::nullopt;
    }
    const LightItem& light = list.lights[static_cast<std::size_t>(list.shadowLight)];
    return ShadowMap::lightViewProjection(light, list.casterBounds, list.drawnBounds);
}

// The shadow map of the shadow light, and the frame's shadow uniforms; the light's view and
// projection when there is a shadow.
std::optional<glm::mat4> Renderer::Impl::shadowPass() {
    hasShadow = false;
    if (!shadowLightGivesLight() || settings.shadowStrength <= 0.0f ||
        settings.shadowMapSize <= 0) {
        return std::nullopt;
    }
    const LightItem& light = list.lights[static_cast<std::size_t>(list.shadowLight)];
    auto lightViewProjection = shadowLightViewProjection();
    if (!lightViewProjection || !shadowMap.ensure(settings.shadowMapSize) ||
        !programs.shadowProgram()) {
        return std::nullopt;
    }
    drawShadowPass(*lightViewProjection);
    hasShadow = true;
    frame.shadowMatrix = kShadowBias * *lightViewProjection;
    frame.shadowParams =
        glm::vec4(static_cast<float>(list.shadowLight), 1.0f / static_cast<float>(shadowMap.size()),
                  light.type == scene::LightType::spot ? kSpotShadowBias : kDirectionalShadowBias,
                  std::min(settings.shadowStrength, 1.0f));
    return lightViewProjection;
}

// Splits the opaque items into the stage and the actors, and builds the kept stage picture when
// it is out of date; answers how the colour pass uses it.
StageCache::Use Renderer::Impl::prepareStage(const scene::Scene& scene, const PixelRect& viewport,
                                             double time) {
    StageCache::Use use = StageCache::Use::none;
    stage.clear();
    actors.clear();
    if (settings.reusesStage && settings.sampleCount <= 1) {
        for (std::uint32_t index : opaque)
            (isStageItem(index) ? stage : actors).push_back(index);
        if (hasShadow) {
            for (std::uint32_t index : stage) {
                resolved[index].unshadowedProgram =
                    materials.program(list.items[index].material, lightSetup, programs, false);
            }
        }
        if (!stage.empty()) {
            describeStage(scene, viewport, time);
            use = stageCache.decide();
        }
    }
    if (use == StageCache::Use::build) {
        use = buildStagePicture(scene, viewport, time) ? StageCache::Use::reuse
                                                       : StageCache::Use::none;
    }
    return use;
}

// Everything into the scene target's viewport: background or kept stage, opaque items, then
// transparent ones.
void Renderer::Impl::colourPass(const scene::Scene& scene, const PixelRect& viewport,
                                const PixelRect& drawn, double time, StageCache::Use stageUse,
                                const std::optional<glm::mat4>& shadowViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (stageUse == StageCache::Use::reuse) {
        // The kept picture comes with its depths: the stage need not be drawn again to
        // hide what is behind it. Depths must compare equal later, so the copy must be
        // exact: the whole packed depth and stencil, unscissored (a partial one may go
        // through a shader).
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stageCache.framebuffer());
        glBlitFramebuffer(0, 0, viewport.width, viewport.height, viewport.x, viewport.y,
                          viewport.x + viewport.width, viewport.y + viewport.height,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
        glEnable(GL_SCISSOR_TEST);
    } else {
        clearToBackground(scene, viewport, time);
    }

    glBindBufferBase(GL_UNIFORM_BUFFER, ProgramCache::kFrameBinding, frameUniforms.get());
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, hasShadow ? shadowMap.texture() : noShadow.get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (stageUse == StageCache::Use::reuse) {
        // The kept picture has the stage unshadowed: the stage is shaded again where
        // shadows can fall. The actors go first, so that the stage they hide fails the depth
        // test there and is neither searched for shadow nor shaded again: much of a shadow
        // lies behind its caster.
        const DepthProgram* mask = shadowViewProjection ? programs.shadowMaskProgram() : nullptr;
        const bool actorsFirst = mask != nullptr;
        if (actorsFirst) drawItems(actors);
        if (shadowViewProjection) {
            auto footprint = stageShadowFootprint(*shadowViewProjection, viewport);
            const PixelRect shaded = footprint ? intersected(*footprint, drawn) : PixelRect{};
            if (!shaded.isEmpty()) {
                glScissor(shaded.x, shaded.y, shaded.width, shaded.height);
                shadeShadowedStage(mask);
                glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
            }
        }
        if (!actorsFirst) drawItems(actors);
    } else {
        drawOpaque(viewport, drawn, shadowViewProjection);
    }
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(transparent);
    }
    glDisable(GL_SCISSOR_TEST);
}

// The opaque items of a frame drawn whole, front to back as usual. Stage items are drawn with
// their shadow lookups only where the actors' shadows can fall on them: elsewhere a software
// rasteriser then shades a floor for about two thirds of the cost. The order stays, so that
// what a floor hides (the copies kept under it, for one) fails the depth test.
void Renderer::Impl::drawOpaque(const PixelRect& viewport, const PixelRect& drawn,
                                const std::optional<glm::mat4>& shadowViewProjection) {
    if (!shadowViewProjection || stage.empty()) {
        drawItems(opaque);
        return;
    }
    auto footprint = stageShadowFootprint(*shadowViewProjection, viewport);
    const PixelRect shaded = footprint ? intersected(*footprint, drawn) : PixelRect{};
    const std::vector<PixelRect> rest = piecesAround(drawn, shaded);
    std::vector<std::uint32_t> run;
    auto drawStageItem = [&](std::uint32_t index) {
        const std::vector<std::uint32_t> item{index};
        if (!shaded.isEmpty()) {
            glScissor(shaded.x, shaded.y, shaded.width, shaded.height);
            drawItems(item);
        }
        for (const PixelRect& piece : rest) {
            glScissor(piece.x, piece.y, piece.width, piece.height);
            drawItems(item, nullptr, false);
        }
        glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
    };
    // The stage keeps the opaque items' order.
    auto nextOnStage = stage.begin();
    for (std::uint32_t index : opaque) {
        if (nextOnStage == stage.end() || *nextOnStage != index) {
            run.push_back(index);
            continue;
        }
        ++nextOnStage;
        drawItems(run);
        run.clear();
        drawStageItem(index);
    }
    drawItems(run);
}

// The scene target's viewport onto `destination`: copied when opaque, else resolved and
// blended at `opacity`.
bool Renderer::Impl::deliver(GLuint destination, const PixelRect& viewport, const PixelRect& drawn,
                             float opacity) {
    bool ok = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    int x0 = drawn.x, y0 = drawn.y, x1 = drawn.x + drawn.width, y1 = drawn.y + drawn.height;
    if (opacity >= 1.0f) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else if (target.ensureResolveTexture()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFramebuffer());
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        composite(destination, viewport, drawn, opacity);
    } else {
        ok = false;
    }
    // The scene buffer's contents are not needed again; tiled GPUs then skip writing them
    // back to memory.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, discard);
    return ok;
}

// Within the scissor box, over the kept stage picture and the stage's depths: marks in the
// stencil the nearest stage fragments the shadow light does not reach, and shades only those
// again (the rest of the box is skipped before shading).
void Renderer::Impl::shadeShadowedStage(const DepthProgram* mask) {
    if (!mask) {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawItems(stage);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawItems(stage, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthFunc(GL_LEQUAL);
    drawItems(stage);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

// Replaces the whole block. In a frame that builds the stage it runs twice, first with the shadow
// turned off.
void Renderer::Impl::uploadFrame(const FrameUniforms& uniforms) {
    glBindBuffer(GL_UNIFORM_BUFFER, frameUniforms.get());
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &uniforms);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Opaque surfaces that cast no shadow and whose pixels depend on nothing but what
// describeStage records (no modifier reading the time, no holes cut by alpha).
bool Renderer::Impl::isStageItem(std::uint32_t index) const {
    const DrawItem& item = list.items[index];
    const Resolved& r = resolved[index];
    // Lines, points and wireframes resolve to another mode and so never join the stage.
    if (item.castsShadow || r.mode != GL_TRIANGLES) return false;
    if (const scene::Material* m = r.material) {
        if (m->alphaMode() == scene::AlphaMode::mask || !m->surfaceShaderModifier().empty() ||
            m->look() == scene::MaterialLook::wireframe) {
            return false;
        }
    }
    return true;
}

std::optional<PixelRect> Renderer::Impl::stageShadowFootprint(const glm::mat4& shadowViewProjection,
                                                              const PixelRect& viewport) const {
    std::vector<PlacedBox> receivers;
    receivers.reserve(stage.size());
    for (std::uint32_t index : stage)
        receivers.push_back({list.items[index].localBounds, list.items[index].world});
    return unitedShadowFootprint(shadowViewProjection, list.casterBounds, receivers,
                                 frame.projection * frame.view, viewport);
}

// Everything the stage picture's pixels depend on.
void Renderer::Impl::describeStage(const scene::Scene& scene, const PixelRect& viewport,
                                   double time) {
    // The viewport's size is recorded but not its position: the picture is kept at the origin, so
    // a view that merely moves can still use it. Shadow values are left out because the picture
    // holds none.
    stageCache.beginDescription();
    // Not the time (frameParams.z): nothing on the stage reads it.
    stageCache.describe(viewport.width, viewport.height, frame.view, frame.projection,
                        frame.cameraPosition, frame.ambient, frame.frameParams.x,
                        frame.frameParams.y, frame.frameParams.w);
    for (std::size_t i = 0; i < list.lights.size(); ++i) {
        stageCache.describe(frame.lightColor[i], frame.lightPosition[i], frame.lightDirection[i],
                            frame.lightCone[i]);
    }
    const scene::Background& background = *scene.background();
    stageCache.describe(background.presentationColor(time), background.texture.get());
    bool readsDepthRange = false;
    for (std::uint32_t index : stage) {
        const DrawItem& item = list.items[index];
        const Resolved& r = resolved[index];
        // Geometry, program and material are recorded as pointers and buffers as GL names, so
        // replacing one of them counts as a change.
        stageCache.describe(item.geometry->get(), item.element, item.world, item.opacity, r.program,
                            r.vertexArray, r.indices, r.count, r.baseColorTexture,
                            r.multiplyTexture, r.material);
        if (const scene::Material* m = r.material) {
            // Recorded by value, because an animation changes these while the material pointer
            // stays the same.
            scene::MaterialPresentation p = m->presentation(time);
            stageCache.describe(p.baseColor, p.emissive, p.metallic, p.roughness, p.multiplyColor,
                                p.multiplyIntensity, m->multiply().contentsTransform,
                                m->alphaMode(), m->isDoubleSided());
            readsDepthRange = readsDepthRange || m->look() == scene::MaterialLook::depthColor;
        }
    }
    // Moving actors change the depth range, so it is recorded only when a stage material shows
    // depth as colour; otherwise it would spoil the picture needlessly.
    if (readsDepthRange) stageCache.describe(frame.depthRange);
}

// Draws the stage without shadows into the kept picture.
bool Renderer::Impl::buildStagePicture(const scene::Scene& scene, const PixelRect& viewport,
                                       double time) {
    if (!stageCache.ensure(viewport.width, viewport.height)) return false;
    FrameUniforms unshadowed = frame;
    unshadowed.shadowParams = glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f);
    uploadFrame(unshadowed);
    const PixelRect local{0, 0, viewport.width, viewport.height};
    glBindFramebuffer(GL_FRAMEBUFFER, stageCache.framebuffer());
    glViewport(0, 0, local.width, local.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, local.width, local.height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clearToBackground(scene, local, time);
    glBindBufferBase(GL_UNIFORM_BUFFER, ProgramCache::kFrameBinding, frameUniforms.get());
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, noShadow.get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    drawItems(stage, nullptr, false);
    // The depths are kept as the depth program makes them: the shadow mask compares its own
    // depths with them for equality, and only the same program gives the same numbers.
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawItems(stage, programs.depthProgram());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stageCache.didBuild();
    return true;
}

// Blends the resolved scene over the caller's framebuffer; the picture's colours are
// premultiplied by their alpha, so scaling all four channels fades it.
void Renderer::Impl::composite(GLuint destination, const PixelRect& viewport,
                               const PixelRect& drawn, float opacity) {
    const BackgroundProgram* program = programs.backgroundProgram();
    if (!program) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program->program.get());
    auto w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
    // GL textures run bottom to top: the viewport's top left is at v = (y + height) / h.
    glUniform4f(program->uvRect, static_cast<float>(viewport.x) / w,
                static_cast<float>(viewport.y + viewport.height) / h,
                static_cast<float>(viewport.width) / w, -static_cast<float>(viewport.height) / h);
    glUniform1f(program->opacity, opacity);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.resolveTexture());
    glBindVertexArray(emptyVertexArray.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

namespace {

// The bytes of trivially copyable values, in order.
class FrameBytes {
public:
    explicit FrameBytes(std::vector<std::byte>& out) : out_(out) {}
    template <typename... T>
    void add(const T&... values) {
        (append(values), ...);
    }

private:
    template <typename T>
    void append(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const std::byte*>(&value);
        out_.insert(out_.end(), bytes, bytes + sizeof(T));
    }
    std::vector<std::byte>& out_;
};

// Receivers of shadows told apart when describing a frame; more are taken as one.
constexpr std::size_t kMaxReceivers = 17;

// FNV-1a of some bytes.
std::uint64_t fingerprintOf(const std::vector<std::byte>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::byte b : bytes) {
        hash ^= static_cast<std::uint64_t>(b);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The pixels of `viewport` a world-space box can reach through `viewProjection`, with room
// for multisampled edges; all of the viewport when the box reaches behind the camera.
PixelRect screenBox(const scene::BoundingBox& bounds, const glm::mat4& viewProjection,
                    const PixelRect& viewport) {
    if (bounds.isEmpty) return {};
    std::vector<glm::dvec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.emplace_back((i & 1) ? bounds.max.x : bounds.min.x,
                             (i & 2) ? bounds.max.y : bounds.min.y,
                             (i & 4) ? bounds.max.z : bounds.min.z);
    }
    return projectedPixels(corners, glm::dmat4(viewProjection), viewport, 2.0);
}

}  // namespace

SceneFrame Renderer::Impl::describeFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                                         const PixelRect& viewport, double time) {
    SceneFrame out;
    out.viewport = viewport;
    if (viewport.isEmpty() || !pointOfView.camera) return out;
    collectFrame(scene, pointOfView, viewport, time);

    FrameBytes whole(out.whole);
    // Not the time (frameParams.z): only surface modifiers read it, and their items say so.
    whole.add(viewport.width, viewport.height, frame.view, frame.projection, frame.cameraPosition,
              frame.ambient, frame.frameParams.x, frame.frameParams.y, frame.frameParams.w,
              settings.sampleCount, settings.shadowMapSize, settings.shadowStrength,
              settings.autoenablesDefaultLighting, settings.reusesStage);
    for (std::size_t i = 0; i < list.lights.size(); ++i) {
        whole.add(frame.lightColor[i], frame.lightPosition[i], frame.lightDirection[i],
                  frame.lightCone[i]);
    }
    const scene::Background& background = *scene.background();
    whole.add(background.presentationColor(time), background.texture.get());

    const glm::mat4 viewProjection = frame.projection * frame.view;
    bool readsDepthRange = false;
    auto describeItem = [&](std::uint32_t index) {
        const DrawItem& item = list.items[index];
        const Resolved& r = resolved[index];
        std::vector<std::byte> bytes;
        FrameBytes f(bytes);
        const scene::Geometry* geometry = item.geometry->get();
        f.add(geometry, geometry->version(), item.element, item.world, item.opacity,
              item.isTransparent, item.castsShadow, r.program, r.mode, r.baseColorTexture,
              r.multiplyTexture);
        SceneFrame::Item described;
        if (const scene::Material* m = r.material) {
            scene::MaterialPresentation p = m->presentation(time);
            f.add(m, m->version(), p.baseColor, p.emissive, p.metallic, p.roughness,
                  p.multiplyColor, p.multiplyIntensity);
            readsDepthRange = readsDepthRange || m->look() == scene::MaterialLook::depthColor;
            described.changesEveryFrame =
                m->surfaceShaderModifier().find("time") != std::string::npos;
        }
        described.fingerprint = fingerprintOf(bytes);
        described.box = screenBox(item.bounds, viewProjection, viewport);
        described.castsShadow = item.castsShadow;
        out.items.push_back(described);
    };
    for (std::uint32_t index : opaque)
        describeItem(index);
    for (std::uint32_t index : transparent)
        describeItem(index);
    if (readsDepthRange) whole.add(frame.depthRange);

    if (auto lightViewProjection = shadowLightViewProjection()) {
        FrameBytes shadow(out.shadow);
        shadow.add(*lightViewProjection, settings.shadowMapSize, settings.shadowStrength);
        // Shadows fall on the casters themselves and on everything else drawn; each surface
        // that casts none is a receiver of its own, in its own space (a floor is a thin slab,
        // where the box around everything would be a deep one).
        std::vector<PlacedBox> receivers{{list.casterBounds, glm::mat4(1.0f)}};
        scene::BoundingBox others;
        for (const DrawItem& item : list.items) {
            if (item.castsShadow) continue;
            receivers.push_back({item.localBounds, item.world});
            others.extend(item.bounds);
        }
        if (receivers.size() > kMaxReceivers) {
            receivers = {{list.casterBounds, glm::mat4(1.0f)}, {others, glm::mat4(1.0f)}};
        }
        if (auto area = unitedShadowFootprint(*lightViewProjection, list.casterBounds, receivers,
                                              viewProjection, viewport)) {
            out.shadowArea = *area;
        }
    }
    return out;
}

// Sets GL's default values rather than those the caller had; only the framebuffer bindings and
// viewport are saved and put back, by draw.
void Renderer::Impl::restoreState() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, ProgramCache::kFrameBinding, 0);
    // Counting down leaves unit 0 active at the end, which is the GL default.
    for (int unit = 2; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

bool Renderer::Impl::prepareNode(const scene::Node& node) {
    bool ok = true;
    if (node.geometry && !node.geometry->vertices().positions.empty()) {
        GpuGeometry& gpu = geometries.get(node.geometry);
        const auto& materialList = node.geometry->materials();
        for (std::size_t e = 0; e < gpu.elements.size(); ++e) {
            const scene::MaterialPtr* material =
                materialList.empty() ? nullptr
                                     : &materialList[std::min(e, materialList.size() - 1)];
            if (!materials.program(material, lightSetup, programs)) ok = false;
            const scene::Material* m = material ? material->get() : nullptr;
            if (!m) continue;
            if (m->look() == scene::MaterialLook::wireframe) {
                geometries.edges(gpu, *node.geometry, e);
            }
            if (m->baseColorTexture()) textures.get(m->baseColorTexture(), true);
            if (m->multiply().texture) textures.get(m->multiply().texture, true);
        }
    }
    for (const auto& child : node.childNodes())
        ok = prepareNode(*child) && ok;
    return ok;
}

Renderer::Renderer(RenderSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

Renderer::~Renderer() = default;

const RenderSettings& Renderer::settings() const {
    return impl_->settings;
}

void Renderer::setSettings(const RenderSettings& settings) {
    // Takes effect with the next draw, which reads the settings afresh and resizes the target or
    // shadow map as needed.
    impl_->settings = settings;
}

bool Renderer::draw(const scene::Scene& scene, const scene::Node& pointOfView,
                    const PixelRect& viewport) {
    return impl_->draw(scene, pointOfView, viewport, core::RunLoop::main().now(), 1.0f,
                       std::nullopt);
}

bool Renderer::draw(const scene::Scene& scene, const scene::Node& pointOfView,
                    const PixelRect& viewport, double time, float opacity) {
    return impl_->draw(scene, pointOfView, viewport, time, opacity, std::nullopt);
}

bool Renderer::draw(const scene::Scene& scene, const scene::Node& pointOfView,
                    const PixelRect& viewport, double time, float opacity, const PixelRect& limit) {
    return impl_->draw(scene, pointOfView, viewport, time, opacity, limit);
}

SceneFrame Renderer::describeFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                                   const PixelRect& viewport, double time) {
    return impl_->describeFrame(scene, pointOfView, viewport, time);
}

void Renderer::Impl::countLights(const scene::Node& node, LightSetup& lights) {
    // As many as a frame takes, the first in tree order.
    if (node.light && node.light->type != scene::LightType::ambient && lights.count < kMaxLights)
        lights.add(node.light->type);
    for (const auto& child : node.childNodes())
        countLights(*child, lights);
}

void Renderer::prepare(const scene::Scene& scene, std::function<void(bool)> completion) {
    impl_->lightSetup = LightSetup{};
    Impl::countLights(*scene.rootNode(), impl_->lightSetup);
    bool ok = impl_->prepareNode(*scene.rootNode());
    if (scene.background()->texture) impl_->textures.get(scene.background()->texture, false);
    ok = impl_->programs.shadowProgram() && ok;
    impl_->restoreState();
    core::RunLoop::main().async([completion = std::move(completion), ok] {
        if (completion) completion(ok);
    });
}

void Renderer::prepare(const std::vector<scene::NodePtr>& nodes,
                       std::function<void(bool)> completion) {
    // Uses the light count left by the last draw or scene preparation, as separate nodes do not
    // say which lights will reach them.
    bool ok = true;
    for (const auto& node : nodes) {
        // Null entries are skipped and do not affect the result.
        if (node) ok = impl_->prepareNode(*node) && ok;
    }
    ok = impl_->programs.shadowProgram() && ok;
    impl_->restoreState();
    core::RunLoop::main().async([completion = std::move(completion), ok] {
        if (completion) completion(ok);
    });
}

void Renderer::releaseUnusedResources() {
    impl_->sweep();
}

bool Renderer::lastDrawReusedStage() const {
    return impl_->reusedStage;
}

ResourceCounts Renderer::resourceCounts() const {
    return {impl_->geometries.size(), impl_->materials.size(), impl_->textures.size(),
            impl_->programs.programCount()};
}

}  // namespace render
