/*
 * Grows, moves and checks a triangle mesh held as parallel vertex lists and an index list.
 * addVertex hands back the index that addTriangle then takes, and neither checks what it is given,
 * so a bad index first shows up in inspect. faceCross carries both the area and the facing of a
 * triangle, and inspect measures it against the stored normals.
 */
#include "tools/scenegen/Mesh.h"

#include <cmath>

namespace scenegen {

void Bounds::extend(const glm::vec3& p) {
    // The first point replaces the zero defaults; otherwise the origin would count as part of the
    // box.
    if (isEmpty) {
        min = max = p;
        isEmpty = false;
    } else {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

std::uint32_t Mesh::addVertex(const glm::vec3& position, const glm::vec3& normal,
                              const glm::vec2& texCoord) {
    positions.push_back(position);
    normals.push_back(normal);
    texCoords.push_back(texCoord);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::append(const Mesh& other) {
    // Taken before the lists grow: with 4 vertices here, index 2 of the other mesh becomes 6.
    auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    texCoords.insert(texCoords.end(), other.texCoords.begin(), other.texCoords.end());
    for (auto i : other.indices)
        indices.push_back(i + base);
}

void Mesh::transform(const glm::mat4& transform) {
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0), which is then brought back to unit length.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (auto& p : positions)
        p = glm::vec3(transform * glm::vec4(p, 1.0f));
    for (auto& n : normals) {
        glm::vec3 turned = normalMatrix * n;
        float length = glm::length(turned);
        if (length > 0) n = turned / length;
    }
}

Bounds Mesh::bounds() const {
    Bounds b;
    for (const auto& p : positions)
        b.extend(p);
    return b;
}

glm::vec3 Mesh::faceCross(std::size_t t) const {
    const auto& a = positions[indices[t * 3]];
    const auto& b = positions[indices[t * 3 + 1]];
    const auto& c = positions[indices[t * 3 + 2]];
    return glm::cross(b - a, c - a);
}

MeshReport inspect(const Mesh& mesh, float minArea) {
    MeshReport report;
    for (const auto& n : mesh.normals) {
        float length = glm::length(n);
        if (!std::isfinite(length) || std::abs(length - 1.0f) > 1e-3f) ++report.badNormals;
    }
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        bool inRange = true;
        for (int k = 0; k < 3; ++k)
            inRange = inRange && mesh.indices[t * 3 + k] < mesh.positions.size();
        // Must come before faceCross, which reads positions without a range check.
        if (!inRange) {
            ++report.badIndices;
            continue;
        }
        glm::vec3 cross = mesh.faceCross(t);
        float area = 0.5f * glm::length(cross);
        // Written as a negation so that a NaN area also counts as degenerate.
        if (!(area >= minArea)) {
            ++report.degenerateTriangles;
            continue;
        }
        if (mesh.normals.size() == mesh.positions.size()) {
            glm::vec3 sum = mesh.normals[mesh.indices[t * 3]] +
                            mesh.normals[mesh.indices[t * 3 + 1]] +
                            mesh.normals[mesh.indices[t * 3 + 2]];
            if (glm::dot(sum, cross) < 0) ++report.flippedTriangles;
        }
    }
    return report;
}

}  // namespace scenegen
