/*
 * Uploads geometries to GL on demand and keeps the copies until their source is gone. get() finds
 * or makes the entry and calls upload() when the version differs; edges() later adds a wireframe
 * index list to an element of that entry. An entry holds its geometry weakly, so the cache doesn't
 * keep it alive, and sweep() is what removes dead entries. All of this creates or deletes GL
 * objects, so the context must be current.
 */
#include "platform/render/GeometryCache.h"

#include <algorithm>
#include <utility>

#include "platform/render/RenderLog.h"
#include "platform/render/ShaderSource.h"

namespace render {

namespace {

constexpr std::size_t kFloatsPerVertex = 8;

// Compares ownership, not addresses: a new geometry allocated where an old one was freed has
// another control block and so doesn't match.
bool sameObject(const std::weak_ptr<scene::Geometry>& a, const scene::GeometryPtr& b) {
    return !a.owner_before(b) && !b.owner_before(a) && !a.expired();
}

// Area-weighted vertex normals for geometry that comes without normals.
std::vector<glm::vec3> computeNormals(const scene::Geometry& geometry) {
    const auto& positions = geometry.vertices().positions;
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
    for (const auto& element : geometry.elements()) {
        // Lines and points add nothing, so vertices used only by them keep a zero normal, which
        // upload() replaces.
        if (element.primitiveType != scene::PrimitiveType::triangles) continue;
        for (std::size_t i = 0; i + 2 < element.indexCount(); i += 3) {
            std::uint32_t a = element.index(i), b = element.index(i + 1), c = element.index(i + 2);
            // This runs before upload() checks index ranges, so bad indices have to be skipped
            // here as well.
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            // The cross product is as long as twice the triangle's area, so leaving it
            // unnormalised gives large triangles more weight in the sum.
            glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    return normals;
}

GLenum glMode(scene::PrimitiveType type) {
    switch (type) {
        case scene::PrimitiveType::triangles: return GL_TRIANGLES;
        case scene::PrimitiveType::lines: return GL_LINES;
        case scene::PrimitiveType::points: return GL_POINTS;
    }
    return GL_TRIANGLES;
}

// The element buffer binding is part of the bound vertex array's state, so callers decide which
// vertex array, if any, this changes.
void uploadIndices(GlBuffer& buffer, const void* data, std::size_t bytes) {
    buffer = GlBuffer::create();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

}  // namespace

// The reference stays valid while other geometries are added, since an unordered_map doesn't move
// its elements, but not past a sweep() that drops this entry.
GpuGeometry& GeometryCache::get(const scene::GeometryPtr& geometry) {
    auto [it, isNew] = entries_.try_emplace(geometry.get());
    GpuGeometry& gpu = it->second;
    if (isNew || !sameObject(gpu.source, geometry)) {
        // A new geometry, possibly at the address of one that is gone.
        gpu = GpuGeometry();
        gpu.source = geometry;
    }
    if (gpu.version != geometry->version()) upload(gpu, *geometry);
    return gpu;
}

// Rebuilds vertices and elements from scratch; clearing the elements also deletes their index and
// edge buffers, so edges are built anew for the new version.
void GeometryCache::upload(GpuGeometry& gpu, const scene::Geometry& geometry) {
    gpu.version = geometry.version();
    gpu.elements.clear();
    const scene::VertexData& v = geometry.vertices();
    std::size_t count = v.positions.size();
    std::vector<glm::vec3> generated;
    const std::vector<glm::vec3>* normals = &v.normals;
    // Normals are used only when there is one for each vertex; a list of another length is ignored
    // as a whole.
    if (v.normals.size() != count) {
        generated = computeNormals(geometry);
        normals = &generated;
    }
    bool hasTexCoords = v.texCoords.size() == count;
    std::vector<float> data(count * kFloatsPerVertex);
    for (std::size_t i = 0; i < count; ++i) {
        float* out = &data[i * kFloatsPerVertex];
        glm::vec3 n = (*normals)[i];
        float length = glm::length(n);
        // Zero-length normals, as from degenerate triangles or unused vertices, become +z instead
        // of dividing by zero.
        n = length > 1e-12f ? n / length : glm::vec3(0, 0, 1);
        glm::vec2 uv = hasTexCoords ? v.texCoords[i] : glm::vec2(0.0f);
        const glm::vec3& p = v.positions[i];
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        out[3] = n.x, out[4] = n.y, out[5] = n.z;
        out[6] = uv.x, out[7] = uv.y;
    }

    if (!gpu.vertexArray) gpu.vertexArray = GlVertexArray::create();
    // The vertex array is reused but the buffer is new, so the attribute pointers must be set
    // again: each one records the buffer bound when it is set.
    gpu.vertices = GlBuffer::create();
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // Eight floats make 32 bytes: position at byte 0, normal at 12, texture coordinates at 24.
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));

    for (const auto& element : geometry.elements()) {
        // Added before the checks, so a skipped or empty element still takes its place with count
        // 0 and indices keep matching the geometry's elements.
        GpuElement& out = gpu.elements.emplace_back();
        out.mode = glMode(element.primitiveType);
        std::size_t n = element.indexCount();
        bool inRange = true;
        for (std::size_t i = 0; i < n && inRange; ++i)
            inRange = element.index(i) < count;
        if (!inRange) {
            renderLog().error("Geometry %{public}@ has indices past its vertices; element skipped",
                              geometry.name());
            continue;
        }
        if (n == 0) continue;
        if (element.is32Bit()) {
            uploadIndices(out.indices, element.indices32.data(), n * sizeof(std::uint32_t));
            out.indexType = GL_UNSIGNED_INT;
        } else {
            uploadIndices(out.indices, element.indices16.data(), n * sizeof(std::uint16_t));
            out.indexType = GL_UNSIGNED_SHORT;
        }
        out.count = static_cast<GLsizei>(n);
    }
    // Unbound first, so that later element buffer bindings don't alter it. It remembers the last
    // index buffer uploaded above, so drawing another element means binding that element's own
    // buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Expects the entry get() returned for this same geometry and an index within its elements, which
// is not checked. The edge list uses 32-bit indices whatever the element's own index type is.
const GpuElement& GeometryCache::edges(GpuGeometry& gpu, const scene::Geometry& geometry,
                                       std::size_t index) {
    GpuElement& out = gpu.elements[index];
    if (out.hasEdges) return out;
    // Set before the early returns, so an element without edges isn't worked through again on each
    // call.
    out.hasEdges = true;
    if (out.count == 0 || index >= geometry.elements().size()) return out;
    const scene::GeometryElement& element = geometry.elements()[index];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    if (element.primitiveType == scene::PrimitiveType::triangles) {
        pairs.reserve(element.indexCount());
        for (std::size_t i = 0; i + 2 < element.indexCount(); i += 3) {
            std::uint32_t t[3] = {element.index(i), element.index(i + 1), element.index(i + 2)};
            for (int k = 0; k < 3; ++k) {
                std::uint32_t a = t[k], b = t[(k + 1) % 3];
                // Smaller index first, so an edge shared by two triangles gives equal pairs that
                // sorting brings together. Triangles 0 1 2 and 2 1 3 give six pairs, of which
                // (1,2) occurs twice, leaving five edges and ten indices.
                pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    } else if (element.primitiveType == scene::PrimitiveType::lines) {
        for (std::size_t i = 0; i + 1 < element.indexCount(); i += 2)
            pairs.emplace_back(element.index(i), element.index(i + 1));
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(pairs.size() * 2);
    for (const auto& [a, b] : pairs) {
        indices.push_back(a);
        indices.push_back(b);
    }
    if (indices.empty()) return out;
    // With no vertex array of a geometry bound, the upload can't replace the index buffer one of
    // them remembers.
    glBindVertexArray(0);
    uploadIndices(out.edges, indices.data(), indices.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    out.edgeCount = static_cast<GLsizei>(indices.size());
    return out;
}

void GeometryCache::sweep() {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace render
