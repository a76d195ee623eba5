/*
 * Stores mesh data and works out index width, local bounds and the material for each element. The
 * Geometry setters here replace their data whole and raise the version; setIndices() on an element
 * does not.
 */
#include "platform/scene/Geometry.h"

#include <algorithm>
#include <limits>

namespace scene {

void GeometryElement::setIndices(const std::vector<std::uint32_t>& indices) {
    indices16.clear();
    indices32.clear();
    std::uint32_t largest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
    // A largest index of 65535 still fits 16 bits, while 65536 moves the whole list to 32. An
    // empty list leaves both arrays empty.
    if (largest <= std::numeric_limits<std::uint16_t>::max()) {
        indices16.assign(indices.begin(), indices.end());
    } else {
        indices32 = indices;
    }
}

GeometryPtr Geometry::make(std::string name) {
    return std::make_shared<Geometry>(core::Passkey<Geometry>{}, std::move(name));
}

void Geometry::setVertices(VertexData vertices) {
    vertices_ = std::move(vertices);
    computedBox_ = BoundingBox{};
    for (const auto& p : vertices_.positions)
        computedBox_.extend(p);
    ++version_;
}

void Geometry::setElements(std::vector<GeometryElement> elements) {
    elements_ = std::move(elements);
    ++version_;
}

void Geometry::setMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    ++version_;
}

MaterialPtr Geometry::materialForElement(std::size_t element) const {
    if (materials_.empty()) return nullptr;
    // With two materials, element 5 gets material 1. The empty check above keeps the subtraction
    // from wrapping around.
    return materials_[std::min(element, materials_.size() - 1)];
}

BoundingBox Geometry::boundingBox() const {
    return boxOverride_ ? *boxOverride_ : computedBox_;
}

void Geometry::setBoundingBox(std::optional<BoundingBox> box) {
    boxOverride_ = box;
    ++version_;
}

}  // namespace scene
