/*
 * Builds and copies materials, changes their multiply layer and shader text, and works out how
 * they look at a given time. Setters write the stored fields and bump the version. Presentation
 * reads those fields, lays running animations over them and returns the result by value, so
 * animated values never reach the fields or the version.
 */
#include "platform/scene/Material.h"

#include "platform/core/RunLoop.h"
#include "platform/scene/PresentationState.h"

namespace scene {

MaterialPtr Material::make(std::string name) {
    return std::make_shared<Material>(core::Passkey<Material>{}, std::move(name));
}

MaterialPtr Material::copy() const {
    // Fields are written directly, not through setters, so the copy starts at version 1 whatever
    // this material's version is. A new field must be added here too, or copies silently keep its
    // default.
    auto m = make(name_);
    m->baseColor_ = baseColor_;
    m->baseColorTexture_ = baseColorTexture_;
    m->metallic_ = metallic_;
    m->roughness_ = roughness_;
    m->metallicRoughnessTexture_ = metallicRoughnessTexture_;
    m->normalTexture_ = normalTexture_;
    m->occlusionTexture_ = occlusionTexture_;
    m->emissive_ = emissive_;
    m->emissiveTexture_ = emissiveTexture_;
    m->alphaMode_ = alphaMode_;
    m->alphaCutoff_ = alphaCutoff_;
    m->isDoubleSided_ = isDoubleSided_;
    m->multiply_ = multiply_;
    m->surfaceShaderModifier_ = surfaceShaderModifier_;
    m->look_ = look_;
    return m;
}

void Material::setMultiply(MultiplyProperty multiply) {
    multiply_ = std::move(multiply);
    ++version_;
}

void Material::setMultiplyTexture(TexturePtr texture) {
    multiply_.texture = std::move(texture);
    ++version_;
}

void Material::setMultiplyContentsTransform(const glm::mat3& transform) {
    multiply_.contentsTransform = transform;
    ++version_;
}

void Material::setMultiplyIntensity(float intensity) {
    multiply_.intensity = intensity;
    ++version_;
}

void Material::setSurfaceShaderModifier(std::string source) {
    surfaceShaderModifier_ = std::move(source);
    ++version_;
}

MaterialPresentation Material::presentation() const {
    return presentation(core::RunLoop::main().now());
}

MaterialPresentation Material::presentation(double time) const {
    MaterialPresentation p{baseColor_, emissive_,       metallic_,
                           roughness_, multiply_.color, multiply_.intensity};
    // Without animation entries the stored values are already the answer.
    if (!hasAnimationEntries()) return p;
    // Every animatable property is seeded before animations apply, so one that no animation
    // touches reads back unchanged. Scalars travel in x: metallic 0.3 goes in as (0.3, 0, 0, 0)
    // and comes back from x.
    PresentationState state;
    state.set(AnimatedProperty::baseColor, baseColor_);
    state.set(AnimatedProperty::emissive, glm::vec4(emissive_, 0));
    state.set(AnimatedProperty::metallic, glm::vec4(metallic_, 0, 0, 0));
    state.set(AnimatedProperty::roughness, glm::vec4(roughness_, 0, 0, 0));
    state.set(AnimatedProperty::multiplyContents, multiply_.color);
    state.set(AnimatedProperty::multiplyIntensity, glm::vec4(multiply_.intensity, 0, 0, 0));
    applyAnimations(state, time);
    p.baseColor = state.get(AnimatedProperty::baseColor);
    p.emissive = glm::vec3(state.get(AnimatedProperty::emissive));
    p.metallic = state.get(AnimatedProperty::metallic).x;
    p.roughness = state.get(AnimatedProperty::roughness).x;
    p.multiplyColor = state.get(AnimatedProperty::multiplyContents);
    p.multiplyIntensity = state.get(AnimatedProperty::multiplyIntensity).x;
    return p;
}

}  // namespace scene
