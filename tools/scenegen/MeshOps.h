#pragma once

// Whole-mesh operations for shapes that are not flat-shaded solids: welding coincident
// vertices into one surface, splitting long edges until the surface is fine enough to be
// pushed around, moving vertices, and recomputing smooth normals.

#include <functional>

#include "tools/scenegen/Mesh.h"

namespace scenegen {

// Merges vertices at exactly the same position (keeping the first one's texture coordinates),
// so neighbouring parts become one surface; triangles that collapse are dropped.
void weldPositions(Mesh& mesh);

// Splits every edge longer than `maxEdge` at its middle, and again, until none is (at most
// `maxRounds` times). Neighbouring triangles split the same edges, so the surface stays closed.
// New vertices take the mean of their edge's normals (normalised) and texture coordinates.
void refineEdges(Mesh& mesh, float maxEdge, int maxRounds = 12);
// The same with a limit that depends on where the edge's middle is, so parts nobody looks at
// closely can stay coarser.
void refineEdges(Mesh& mesh, const std::function<float(const glm::vec3&)>& maxEdgeAt,
                 int maxRounds = 12);

// Turns the shared edge of two neighbouring triangles that lie (nearly) in one plane whenever
// that makes the pair less thin (the Delaunay rule: the angles facing the edge sum to more than
// 180 degrees), so long slivers become well-shaped triangles before the surface is moved.
void flipThinTriangles(Mesh& mesh, float coplanarCos = 0.999f, int maxRounds = 16);

// Moves each vertex by `offset(position, normal)`. A smooth offset that changes slowly compared
// with the distances between vertices cannot fold the surface over.
void displace(Mesh& mesh,
              const std::function<glm::vec3(const glm::vec3&, const glm::vec3&)>& offset);

// Each vertex's normal becomes the area-weighted mean of its triangles' normals.
void recomputeSmoothNormals(Mesh& mesh);

}  // namespace scenegen
