#pragma once

// Writes material recipes into a scene document: colours written as display values become the
// linear factors glTF stores, procedural textures are drawn and embedded once per document, and
// a special look goes into the material's extras. Which material goes on which mesh is the
// scene builders' business.

#include <map>
#include <string>

#include "tools/gen-themes/ThemeRecipe.h"
#include "tools/scenegen/GltfDocument.h"

namespace assetgen::themes {

// The display (sRGB) value `c` as a linear one.
glm::vec3 linearFromDisplay(const glm::vec3& c);

class MaterialWriter {
public:
    explicit MaterialWriter(scenegen::GltfDocument& document) : document_(document) {}

    // The material's index; the same recipe name always gives the same index.
    int add(const MaterialRecipe& recipe);

private:
    int texture(const TextureRecipe& recipe);

    scenegen::GltfDocument& document_;
    std::map<std::string, int> materials_;
    std::map<std::string, int> textures_;
};

}  // namespace assetgen::themes
