#pragma once

// How a surface looks: glTF's metallic-roughness model, plus a multiply layer (a texture or
// colour multiplied over the lit result, with a 2D contents transform and an intensity), a
// surface shader modifier (GLSL text the renderer injects; only data here) and a debugging
// look. Materials are shared by the geometries and clones that use them; every change bumps
// `version()` so the renderer can refresh what it derived from them.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Passkey.h"
#include "platform/scene/Animatable.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Texture.h"

namespace scene {

enum class AlphaMode { opaque, mask, blend };

// Debugging looks the renderer offers besides normal shading.
enum class MaterialLook { standard, wireframe, normalColor, depthColor };

// A texture or colour multiplied over a material's result.
struct MultiplyProperty {
    // Used when there is no texture; white changes nothing.
    Color color{1.0f};
    TexturePtr texture;
    // 2D affine transform of the texture coordinates (column-major 3x3).
    glm::mat3 contentsTransform{1.0f};
    // 0 leaves the material as it is, 1 applies the layer fully.
    float intensity = 1.0f;
};

// Presentation values of the animatable material properties.
struct MaterialPresentation {
    Color baseColor{1.0f};
    glm::vec3 emissive{0.0f};
    float metallic = 1.0f;
    float roughness = 1.0f;
    Color multiplyColor{1.0f};
    float multiplyIntensity = 1.0f;
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material : public Animatable {
public:
    static MaterialPtr make(std::string name = {});
    Material(core::Passkey<Material>, std::string name) : name_(std::move(name)) {}
    // A copy with its own identity and no animations.
    MaterialPtr copy() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const Color& baseColor() const { return baseColor_; }
    void setBaseColor(const Color& color) { change(baseColor_, color); }
    const TexturePtr& baseColorTexture() const { return baseColorTexture_; }
    void setBaseColorTexture(TexturePtr texture) { change(baseColorTexture_, std::move(texture)); }
    float metallic() const { return metallic_; }
    void setMetallic(float value) { change(metallic_, value); }
    float roughness() const { return roughness_; }
    void setRoughness(float value) { change(roughness_, value); }
    const TexturePtr& metallicRoughnessTexture() const { return metallicRoughnessTexture_; }
    void setMetallicRoughnessTexture(TexturePtr t) {
        change(metallicRoughnessTexture_, std::move(t));
    }
    const TexturePtr& normalTexture() const { return normalTexture_; }
    void setNormalTexture(TexturePtr texture) { change(normalTexture_, std::move(texture)); }
    const TexturePtr& occlusionTexture() const { return occlusionTexture_; }
    void setOcclusionTexture(TexturePtr texture) { change(occlusionTexture_, std::move(texture)); }
    const glm::vec3& emissive() const { return emissive_; }
    void setEmissive(const glm::vec3& color) { change(emissive_, color); }
    const TexturePtr& emissiveTexture() const { return emissiveTexture_; }
    void setEmissiveTexture(TexturePtr texture) { change(emissiveTexture_, std::move(texture)); }

    AlphaMode alphaMode() const { return alphaMode_; }
    void setAlphaMode(AlphaMode mode) { change(alphaMode_, mode); }
    float alphaCutoff() const { return alphaCutoff_; }
    void setAlphaCutoff(float cutoff) { change(alphaCutoff_, cutoff); }
    bool isDoubleSided() const { return isDoubleSided_; }
    void setDoubleSided(bool doubleSided) { change(isDoubleSided_, doubleSided); }

    const MultiplyProperty& multiply() const { return multiply_; }
    void setMultiply(MultiplyProperty multiply);
    void setMultiplyTexture(TexturePtr texture);
    void setMultiplyContentsTransform(const glm::mat3& transform);
    void setMultiplyIntensity(float intensity);

    // GLSL for the surface stage; empty for none.
    const std::string& surfaceShaderModifier() const { return surfaceShaderModifier_; }
    void setSurfaceShaderModifier(std::string source);

    MaterialLook look() const { return look_; }
    void setLook(MaterialLook look) { change(look_, look); }

    // Bumped by every change above.
    std::uint64_t version() const { return version_; }

    MaterialPresentation presentation() const;
    MaterialPresentation presentation(double time) const;

private:
    template <typename T>
    void change(T& field, T value) {
        field = std::move(value);
        ++version_;
    }

    std::string name_;
    Color baseColor_{1.0f};
    TexturePtr baseColorTexture_;
    float metallic_ = 1.0f;
    float roughness_ = 1.0f;
    TexturePtr metallicRoughnessTexture_;
    TexturePtr normalTexture_;
    TexturePtr occlusionTexture_;
    glm::vec3 emissive_{0.0f};
    TexturePtr emissiveTexture_;
    AlphaMode alphaMode_ = AlphaMode::opaque;
    float alphaCutoff_ = 0.5f;
    bool isDoubleSided_ = false;
    MultiplyProperty multiply_;
    std::string surfaceShaderModifier_;
    MaterialLook look_ = MaterialLook::standard;
    std::uint64_t version_ = 1;
};

}  // namespace scene
