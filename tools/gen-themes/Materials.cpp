/*
 * Converts material recipes into glTF materials and draws the textures they ask for. add looks a
 * material up by name and, when it is new, fills in its factors and fetches its picture through
 * texture, which keeps a second cache keyed by the picture's inputs. Both caches hold indices into
 * one document, so a writer belongs to that document alone.
 */
#include "tools/gen-themes/Materials.h"

#include <cmath>

#include "tools/gen-themes/Textures.h"

namespace assetgen::themes {

glm::vec3 linearFromDisplay(const glm::vec3& c) {
    auto channel = [](float v) {
        // The sRGB curve: linear near black and a power above it, so a display value of 0.5
        // becomes about 0.214.
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

int MaterialWriter::texture(const TextureRecipe& r) {
    // Everything that changes the picture names it.
    auto number = [](float v) { return std::to_string(std::lround(v * 1000)); };
    // Colours are rounded to thousandths, so 0.5 is written as 500 and smaller differences share a
    // picture. A new recipe field that affects the drawing must join this key.
    std::string key = r.kind + "-" + std::to_string(r.seed);
    for (const auto& c : {r.light, r.dark}) {
        key += "-" + number(c.r) + "." + number(c.g) + "." + number(c.b);
    }
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    int index = document_.addPngTexture(encodePng(drawTexture(r)), r.kind, r.kind != "glow");
    textures_[key] = index;
    return index;
}

int MaterialWriter::add(const MaterialRecipe& recipe) {
    // Only the name is compared, so recipes that differ need different names.
    if (auto it = materials_.find(recipe.name); it != materials_.end()) return it->second;
    scenegen::MaterialDesc m;
    m.name = recipe.name;
    // Alpha is coverage, not colour, and is not converted.
    m.baseColor = glm::vec4(linearFromDisplay(glm::vec3(recipe.baseColor)), recipe.baseColor.a);
    m.metallic = recipe.metallic;
    m.roughness = recipe.roughness;
    m.emissive = linearFromDisplay(recipe.emissive);
    m.isBlended = recipe.baseColor.a < 1.0f;
    if (recipe.texture) {
        m.baseColorTexture = texture(*recipe.texture);
        if (recipe.texture->kind == "glow") {
            // A glow lights itself and fades out through the picture's transparency.
            m.emissiveTexture = m.baseColorTexture;
            m.isBlended = true;
        }
    }
    if (recipe.look != "standard") m.extras = {{"look", recipe.look}};
    int index = document_.addMaterial(m);
    materials_[recipe.name] = index;
    return index;
}

}  // namespace assetgen::themes
