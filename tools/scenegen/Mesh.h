#pragma once

// A triangle mesh as the scene generators build it: parallel lists of positions, normals and
// texture coordinates, and a triangle list of indices into them. It owns only its data; writing
// it into a scene file is GltfDocument's job, and the shapes are made by the builders around it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace scenegen {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool isEmpty = true;

    void extend(const glm::vec3& p);
    glm::vec3 size() const { return isEmpty ? glm::vec3(0.0f) : max - min; }
    glm::vec3 center() const { return isEmpty ? glm::vec3(0.0f) : (min + max) * 0.5f; }
};

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    // Three per triangle, counter-clockwise seen from the side the normals face.
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    std::uint32_t addVertex(const glm::vec3& position, const glm::vec3& normal,
                            const glm::vec2& texCoord);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Appends `other`, its indices shifted past this mesh's vertices.
    void append(const Mesh& other);
    // Moves every position by `transform` and turns the normals with it.
    void transform(const glm::mat4& transform);

    Bounds bounds() const;
    // Twice the area of triangle `t` as a vector along its face normal (right-handed winding).
    glm::vec3 faceCross(std::size_t t) const;
};

// Quality checks the generators and their tests share.
struct MeshReport {
    std::size_t degenerateTriangles = 0;  // area below the threshold
    std::size_t badNormals = 0;           // not of unit length (or not finite)
    std::size_t flippedTriangles = 0;     // winding against the vertex normals
    std::size_t badIndices = 0;
};
MeshReport inspect(const Mesh& mesh, float minArea = 1e-7f);

}  // namespace scenegen
