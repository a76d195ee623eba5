#pragma once

// GPU copies of geometries: one interleaved vertex buffer (position, normal, texture
// coordinates) with a vertex array per geometry, and an index buffer per element, plus the
// edge list of an element once a wireframe material asks for it. Entries are keyed by the
// geometry's identity, refreshed when its version changes, and dropped by sweep() once the
// geometry itself is gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlObjects.h"
#include "platform/scene/Geometry.h"

namespace render {

struct GpuElement {
    GlBuffer indices;
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    GLenum mode = GL_TRIANGLES;
    // Each triangle edge once, built on first use.
    bool hasEdges = false;
    GlBuffer edges;
    GLsizei edgeCount = 0;
};

struct GpuGeometry {
    std::weak_ptr<scene::Geometry> source;
    std::uint64_t version = 0;
    GlVertexArray vertexArray;
    GlBuffer vertices;
    std::vector<GpuElement> elements;
};

class GeometryCache {
public:
    // The GPU copy of `geometry`, uploaded now when new or changed.
    GpuGeometry& get(const scene::GeometryPtr& geometry);
    // The element's edges for wireframe drawing (built on first call).
    const GpuElement& edges(GpuGeometry& gpu, const scene::Geometry& geometry, std::size_t element);
    // Drops the copies of geometries that no longer exist.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    void upload(GpuGeometry& gpu, const scene::Geometry& geometry);
    std::unordered_map<const scene::Geometry*, GpuGeometry> entries_;
};

}  // namespace render
