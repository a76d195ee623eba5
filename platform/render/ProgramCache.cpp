/*
 * Builds the renderer's GL programs on first request, looks up their uniform locations and ties
 * their samplers and frame block to fixed units and bindings. Surface programs are kept by key,
 * with a second map for keys that failed to build; the other programs are single objects, each
 * with a flag for failure. Either way a broken shader is compiled and logged once, not on each
 * request. The returned pointers belong to the cache, and callers must be ready for null.
 */
#include "platform/render/ProgramCache.h"

#include <algorithm>
#include <vector>

#include "platform/render/RenderLog.h"
#include "platform/render/ShaderProgram.h"

namespace render {

namespace {

// glUniform1i() writes to the program in use, so `program` must be current. A location of -1 means
// the linked program has no such active uniform, which is normal for variants without that
// texture.
void setSampler(GLuint program, const char* name, int unit) {
    GLint location = glGetUniformLocation(program, name);
    if (location >= 0) glUniform1i(location, unit);
}

}  // namespace

// Leaves the reason in `error` and returns null when linking fails; logging is up to
// surfaceProgram(), which knows whether a substitute exists.
std::unique_ptr<SurfaceProgram> ProgramCache::build(const ProgramKey& key, std::string& error) {
    GlProgram program = linkProgram(surfaceVertexShader(), surfaceFragmentShader(key), error);
    if (!program) return nullptr;
    auto p = std::make_unique<SurfaceProgram>();
    // Read before the move on the next line, after which `program` no longer holds the name.
    GLuint id = program.get();
    p->program = std::move(program);
    p->model = glGetUniformLocation(id, "u_model");
    p->normalMatrix = glGetUniformLocation(id, "u_normalMatrix");
    p->baseColor = glGetUniformLocation(id, "u_baseColor");
    p->emissive = glGetUniformLocation(id, "u_emissive");
    p->material = glGetUniformLocation(id, "u_material");
    p->alphaFromBase = glGetUniformLocation(id, "u_alphaFromBase");
    p->multiplyColor = glGetUniformLocation(id, "u_multiplyColor");
    p->multiplyIntensity = glGetUniformLocation(id, "u_multiplyIntensity");
    p->multiplyTransform = glGetUniformLocation(id, "u_multiplyTransform");
    GLuint block = glGetUniformBlockIndex(id, kFrameBlockName);
    // The binding is stored in the program, so this is needed once. The block is missing when the
    // linked program does not use it.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, kFrameBinding);
    GLint previous = 0;
    // Setting samplers means switching programs, so the caller's current one is remembered and
    // restored. Sampler units then stay with the program.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(id);
    setSampler(id, "u_baseColorTexture", kBaseColorUnit);
    setSampler(id, "u_multiplyTexture", kMultiplyUnit);
    setSampler(id, "u_shadowMap", kShadowUnit);
    glUseProgram(static_cast<GLuint>(previous));
    return p;
}

const SurfaceProgram* ProgramCache::surfaceProgram(const ProgramKey& key) {
    if (auto found = programs_.find(key); found != programs_.end()) return found->second.get();
    // The stored substitute may itself be null, when not even the standard shading could be built.
    if (auto failed = substitutes_.find(key); failed != substitutes_.end()) return failed->second;

    std::string error;
    auto program = build(key, error);
    if (program) {
        // The map owns the program through a unique_ptr, so this address stays valid when the map
        // grows. MaterialCache relies on that, as it holds on to the raw pointers.
        const SurfaceProgram* result = program.get();
        programs_.emplace(key, std::move(program));
        return result;
    }
    const SurfaceProgram* substitute = nullptr;
    if (!key.surfaceModifier.empty()) {
        renderLog().error(
            "Surface shader modifier does not compile, drawing with the standard shading: "
            "%{public}@",
            error);
        ProgramKey plain = key;
        plain.surfaceModifier.clear();
        // Recurses one level at most, since the plain key has no modifier left. Materials whose
        // modifiers fail under otherwise equal keys end up sharing this one program.
        substitute = surfaceProgram(plain);
    } else {
        renderLog().error("Surface program does not build: %{public}@", error);
    }
    // Recorded under the failing key, so the next request for it returns at the lookup above.
    substitutes_.emplace(key, substitute);
    return substitute;
}

const ShadowProgram* ProgramCache::shadowProgram() {
    // After a failure `shadow_` is still null, so this returns null without another attempt.
    if (shadow_ || shadowFailed_) return shadow_.get();
    std::string error;
    GlProgram program = linkProgram(shadowVertexShader(), shadowFragmentShader(), error);
    if (!program) {
        renderLog().error("Shadow program does not build: %{public}@", error);
        shadowFailed_ = true;
        return nullptr;
    }
    shadow_ = std::make_unique<ShadowProgram>();
    shadow_->lightModel = glGetUniformLocation(program.get(), "u_lightModel");
    shadow_->program = std::move(program);
    return shadow_.get();
}

namespace {

// Shared by the depth and shadow mask programs. Both use the surface vertex shader, so they take
// the same matrices and frame block as surface programs and differ only in the fragment shader.
std::unique_ptr<DepthProgram> buildDepthProgram(const std::string& fragment, const char* what) {
    std::string error;
    GlProgram program = linkProgram(surfaceVertexShader(), fragment, error);
    if (!program) {
        renderLog().error("%{public}@ program does not build: %{public}@", what, error);
        return nullptr;
    }
    auto built = std::make_unique<DepthProgram>();
    GLuint id = program.get();
    built->model = glGetUniformLocation(id, "u_model");
    built->normalMatrix = glGetUniformLocation(id, "u_normalMatrix");
    GLuint block = glGetUniformBlockIndex(id, kFrameBlockName);
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, ProgramCache::kFrameBinding);
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(id);
    // Does nothing for a fragment shader that has no active shadow map sampler.
    setSampler(id, "u_shadowMap", kShadowUnit);
    glUseProgram(static_cast<GLuint>(previous));
    built->program = std::move(program);
    return built;
}

}  // namespace

const DepthProgram* ProgramCache::depthProgram() {
    if (!depth_ && !depthFailed_) {
        depth_ = buildDepthProgram(depthFragmentShader(), "Depth");
        // Set from the result, so a null program stops later calls from building it again.
        depthFailed_ = !depth_;
    }
    return depth_.get();
}

const DepthProgram* ProgramCache::shadowMaskProgram() {
    if (!shadowMask_ && !shadowMaskFailed_) {
        shadowMask_ = buildDepthProgram(shadowMaskFragmentShader(), "Shadow mask");
        shadowMaskFailed_ = !shadowMask_;
    }
    return shadowMask_.get();
}

const BackgroundProgram* ProgramCache::backgroundProgram() {
    if (background_ || backgroundFailed_) return background_.get();
    std::string error;
    GlProgram program = linkProgram(backgroundVertexShader(), backgroundFragmentShader(), error);
    if (!program) {
        renderLog().error("Background program does not build: %{public}@", error);
        backgroundFailed_ = true;
        return nullptr;
    }
    background_ = std::make_unique<BackgroundProgram>();
    GLuint id = program.get();
    background_->uvRect = glGetUniformLocation(id, "u_uvRect");
    background_->opacity = glGetUniformLocation(id, "u_opacity");
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(id);
    // The background's picture is read from texture unit 0, so it has to be bound there before
    // drawing.
    setSampler(id, "u_texture", 0);
    glUseProgram(static_cast<GLuint>(previous));
    background_->program = std::move(program);
    return background_.get();
}

}  // namespace render
