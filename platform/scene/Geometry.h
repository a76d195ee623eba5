#pragma once

// A mesh: one set of vertex attributes (positions, optional normals and texture coordinates)
// and one or more elements, each a list of indices (16- or 32-bit) drawn with its own material
// (element i uses material i, or the last one when there are fewer). Geometry is shared by every
// node and clone that shows it and holds no GPU state; each change bumps `version()`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Passkey.h"
#include "platform/scene/Material.h"
#include "platform/scene/SceneTypes.h"

namespace scene {

enum class PrimitiveType { triangles, lines, points };

struct GeometryElement {
    PrimitiveType primitiveType = PrimitiveType::triangles;
    // Exactly one of the two is used: 16-bit indices when every index fits.
    std::vector<std::uint16_t> indices16;
    std::vector<std::uint32_t> indices32;

    bool is32Bit() const { return !indices32.empty(); }
    std::size_t indexCount() const { return is32Bit() ? indices32.size() : indices16.size(); }
    std::uint32_t index(std::size_t i) const { return is32Bit() ? indices32[i] : indices16[i]; }
    // Stores `indices` in the smallest width that holds them.
    void setIndices(const std::vector<std::uint32_t>& indices);
};

struct VertexData {
    std::vector<glm::vec3> positions;
    // Empty, or one per position.
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
};

class Geometry;
using GeometryPtr = std::shared_ptr<Geometry>;

class Geometry {
public:
    static GeometryPtr make(std::string name = {});
    Geometry(core::Passkey<Geometry>, std::string name) : name_(std::move(name)) {}
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const VertexData& vertices() const { return vertices_; }
    void setVertices(VertexData vertices);
    const std::vector<GeometryElement>& elements() const { return elements_; }
    void setElements(std::vector<GeometryElement> elements);

    const std::vector<MaterialPtr>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr firstMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    // The material element `element` is drawn with, or none.
    MaterialPtr materialForElement(std::size_t element) const;

    // Local bounds of the positions, or the box set with setBoundingBox.
    BoundingBox boundingBox() const;
    void setBoundingBox(std::optional<BoundingBox> box);

    // Bumped by every change of vertices, elements, materials or bounds.
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    VertexData vertices_;
    std::vector<GeometryElement> elements_;
    std::vector<MaterialPtr> materials_;
    BoundingBox computedBox_;
    std::optional<BoundingBox> boxOverride_;
    std::uint64_t version_ = 1;
};

}  // namespace scene
