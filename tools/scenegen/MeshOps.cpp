/*
 * Reworks a mesh in place: merges coincident vertices, splits long edges, turns the shared edge of
 * thin triangle pairs, moves vertices and rebuilds normals. Flipping and smoothing treat triangles
 * as neighbours only when they use the same vertex indices, so a mesh with duplicate vertices
 * along its creases needs weldPositions first. displace leaves the normals as they were, and
 * recomputeSmoothNormals brings them in line with the new shape.
 */
#include "tools/scenegen/MeshOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace scenegen {

namespace {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// Sorted ends give both triangles on an edge the same key: 7 to 3 and 3 to 7 are both {3, 7}.
Edge edgeOf(std::uint32_t a, std::uint32_t b) {
    return a < b ? Edge{a, b} : Edge{b, a};
}

// Exact bit patterns, so only truly coincident positions merge (and -0 equals 0).
std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> keyOf(const glm::vec3& p) {
    auto bits = [](float v) {
        if (v == 0.0f) v = 0.0f;
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    return {bits(p.x), bits(p.y), bits(p.z)};
}

}  // namespace

// The first vertex at a position keeps its normal and texture coordinate and later ones lose
// theirs, so creases and texture seams vanish. All three vertex lists must have the same length.
void weldPositions(Mesh& mesh) {
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::uint32_t> seen;
    std::vector<std::uint32_t> remap(mesh.vertexCount());
    Mesh welded;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        // The count before adding is the index addVertex is about to give out, so the map is
        // already right when the position is new.
        auto [it, isNew] = seen.try_emplace(keyOf(mesh.positions[i]),
                                            static_cast<std::uint32_t>(welded.vertexCount()));
        if (isNew) welded.addVertex(mesh.positions[i], mesh.normals[i], mesh.texCoords[i]);
        remap[i] = it->second;
    }
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        std::uint32_t a = remap[mesh.indices[t * 3]], b = remap[mesh.indices[t * 3 + 1]],
                      c = remap[mesh.indices[t * 3 + 2]];
        // A triangle whose corners merged has no area left and is dropped.
        if (a != b && b != c && a != c) welded.addTriangle(a, b, c);
    }
    mesh = std::move(welded);
}

void refineEdges(Mesh& mesh, float maxEdge, int maxRounds) {
    refineEdges(
        mesh, [maxEdge](const glm::vec3&) { return maxEdge; }, maxRounds);
}

void refineEdges(Mesh& mesh, const std::function<float(const glm::vec3&)>& maxEdgeAt,
                 int maxRounds) {
    // A round halves each edge that is too long, so with a limit of 1 an edge of length 8 needs
    // three rounds (4, 2, 1). When the rounds run out, longer edges may remain.
    for (int round = 0; round < maxRounds; ++round) {
        // One middle vertex per edge, shared by the triangles on it, so that no crack opens
        // between them.
        std::map<Edge, std::uint32_t> middles;
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
            for (int k = 0; k < 3; ++k) {
                std::uint32_t a = mesh.indices[t * 3 + k], b = mesh.indices[t * 3 + (k + 1) % 3];
                Edge e = edgeOf(a, b);
                if (middles.count(e)) continue;
                const glm::vec3& pa = mesh.positions[a];
                const glm::vec3& pb = mesh.positions[b];
                // The last use of pa and pb: addVertex below may reallocate the positions and
                // leave both references dangling.
                if (glm::length(pa - pb) <= maxEdgeAt((pa + pb) * 0.5f)) continue;
                // Opposite normals sum to zero and have no direction, in which case the first
                // end's normal is used.
                glm::vec3 n = mesh.normals[e.first] + mesh.normals[e.second];
                float length = glm::length(n);
                middles[e] =
                    mesh.addVertex((mesh.positions[e.first] + mesh.positions[e.second]) * 0.5f,
                                   length > 0 ? n / length : mesh.normals[e.first],
                                   (mesh.texCoords[e.first] + mesh.texCoords[e.second]) * 0.5f);
            }
        }
        if (middles.empty()) return;
        std::vector<std::uint32_t> out;
        out.reserve(mesh.indices.size() * 2);
        auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            out.insert(out.end(), {a, b, c});
        };
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
            std::array<std::uint32_t, 3> v{mesh.indices[t * 3], mesh.indices[t * 3 + 1],
                                           mesh.indices[t * 3 + 2]};
            std::array<int, 3> m;  // middle of edge k (v[k] to v[k+1]), or -1
            int split = 0;
            for (int k = 0; k < 3; ++k) {
                auto it = middles.find(edgeOf(v[k], v[(k + 1) % 3]));
                m[k] = it == middles.end() ? -1 : static_cast<int>(it->second);
                split += m[k] >= 0;
            }
            auto mid = [&](int k) { return static_cast<std::uint32_t>(m[k]); };
            if (split == 0) {
                add(v[0], v[1], v[2]);
            } else if (split == 3) {
                // Three corner triangles and one in the centre, all wound like the original.
                add(v[0], mid(0), mid(2));
                add(mid(0), v[1], mid(1));
                add(mid(2), mid(1), v[2]);
                add(mid(0), mid(1), mid(2));
            } else if (split == 1) {
                int k = m[0] >= 0 ? 0 : (m[1] >= 0 ? 1 : 2);
                std::uint32_t a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
                add(a, mid(k), c);
                add(mid(k), b, c);
            } else {
                // Two edges split: rotate so the whole one runs from c back to a.
                int whole = m[0] < 0 ? 0 : (m[1] < 0 ? 1 : 2);
                // Example: if edge 0 is whole, k is 1, so a, b, c are v[1], v[2], v[0] and the
                // split edges are 1 and 2.
                int k = (whole + 1) % 3;  // a is v[k]
                std::uint32_t a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
                std::uint32_t ab = mid(k), bc = mid((k + 1) % 3);
                add(ab, b, bc);
                // The quad a, ab, bc, c: cut along its shorter diagonal.
                float d1 = glm::length(mesh.positions[a] - mesh.positions[bc]);
                float d2 = glm::length(mesh.positions[ab] - mesh.positions[c]);
                if (d1 <= d2) {
                    add(a, ab, bc);
                    add(a, bc, c);
                } else {
                    add(a, ab, c);
                    add(ab, bc, c);
                }
            }
        }
        // Swapped in only after the loop, which still reads the old triangles. Middles were
        // appended, so old vertex indices stay valid.
        mesh.indices = std::move(out);
    }
}

// Turns the edge shared by two nearly coplanar triangles when the angles facing it add up to more
// than 180 degrees: 100 and 100 turn, 60 and 60 stay. Vertices are neither added nor moved; only
// indices change.
void flipThinTriangles(Mesh& mesh, float coplanarCos, int maxRounds) {
    auto angleAt = [&](std::uint32_t corner, std::uint32_t a, std::uint32_t b) {
        glm::vec3 u = mesh.positions[a] - mesh.positions[corner];
        glm::vec3 v = mesh.positions[b] - mesh.positions[corner];
        float lengths = glm::length(u) * glm::length(v);
        if (lengths <= 0) return 0.0f;
        // Rounding can push the cosine just past 1, where acos would give NaN.
        return std::acos(std::clamp(glm::dot(u, v) / lengths, -1.0f, 1.0f));
    };
    auto unitNormal = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a],
                                 mesh.positions[c] - mesh.positions[a]);
        float length = glm::length(n);
        // A triangle without area yields a zero normal, so its dot product is 0 and any positive
        // coplanarCos rules the pair out.
        return length > 0 ? n / length : n;
    };
    for (int round = 0; round < maxRounds; ++round) {
        // Each directed edge: the triangle it belongs to.
        std::map<Edge, std::size_t> directed;
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
            for (int k = 0; k < 3; ++k) {
                directed[{mesh.indices[t * 3 + k], mesh.indices[t * 3 + (k + 1) % 3]}] = t;
            }
        }
        // The edge map describes the mesh as the round began. Once a triangle is rewritten its
        // entries are stale, so it has to wait for the next round.
        std::vector<bool> touched(mesh.triangleCount(), false);
        bool flipped = false;
        for (const auto& [edge, t1] : directed) {
            auto [a, b] = edge;
            if (a > b) continue;  // each undirected edge once
            auto other = directed.find({b, a});
            // No triangle runs this edge the other way, as on an open border, so there is nothing
            // to pair with.
            if (other == directed.end()) continue;
            std::size_t t2 = other->second;
            if (t1 == t2 || touched[t1] || touched[t2]) continue;
            auto third = [&](std::size_t t, std::uint32_t x, std::uint32_t y) {
                for (int k = 0; k < 3; ++k) {
                    std::uint32_t v = mesh.indices[t * 3 + k];
                    if (v != x && v != y) return v;
                }
                // Without a third corner the result is a corner of the edge itself, and the check
                // on c and d then rejects the pair.
                return x;
            };
            std::uint32_t c = third(t1, a, b), d = third(t2, a, b);
            // If c and d are already joined, turning the edge would lay a second edge over the
            // existing one.
            if (c == d || directed.count({c, d}) || directed.count({d, c})) continue;
            glm::vec3 n1 = unitNormal(a, b, c), n2 = unitNormal(b, a, d);
            if (glm::dot(n1, n2) < coplanarCos) continue;
            // The small margin keeps four points on a common circle, where both diagonals are
            // equally good, from flipping back and forth through rounding.
            if (angleAt(c, a, b) + angleAt(d, b, a) <= std::numbers::pi_v<float> + 1e-4f) continue;
            // Only a convex pair can turn its edge without overlapping itself.
            glm::vec3 n = n1 + n2;
            // p1 and p2 are the face directions of the new triangles a, d, c and d, b, c; both
            // must agree with the old pair's.
            glm::vec3 p1 = glm::cross(mesh.positions[d] - mesh.positions[a],
                                      mesh.positions[c] - mesh.positions[a]);
            glm::vec3 p2 = glm::cross(mesh.positions[b] - mesh.positions[d],
                                      mesh.positions[c] - mesh.positions[d]);
            if (glm::dot(p1, n) <= 0 || glm::dot(p2, n) <= 0) continue;
            // The outer edges a-d, d-b, b-c and c-a keep their direction, so winding still matches
            // the triangles around the pair.
            mesh.indices[t1 * 3] = a;
            mesh.indices[t1 * 3 + 1] = d;
            mesh.indices[t1 * 3 + 2] = c;
            mesh.indices[t2 * 3] = d;
            mesh.indices[t2 * 3 + 1] = b;
            mesh.indices[t2 * 3 + 2] = c;
            touched[t1] = touched[t2] = true;
            flipped = true;
        }
        if (!flipped) return;
    }
}

// The callback gets each vertex's position before its move. Duplicates with different normals may
// receive different offsets and tear the surface apart.
void displace(Mesh& mesh,
              const std::function<glm::vec3(const glm::vec3&, const glm::vec3&)>& offset) {
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        mesh.positions[i] += offset(mesh.positions[i], mesh.normals[i]);
    }
}

void recomputeSmoothNormals(Mesh& mesh) {
    std::vector<glm::vec3> sums(mesh.vertexCount(), glm::vec3(0.0f));
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        // Left unnormalised, so larger faces weigh more: a triangle of area 3 counts three times
        // as much as one of area 1.
        glm::vec3 cross = mesh.faceCross(t);
        for (int k = 0; k < 3; ++k)
            sums[mesh.indices[t * 3 + k]] += cross;
    }
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        float length = glm::length(sums[i]);
        // A vertex that no triangle uses, or whose faces cancel out, keeps its old normal.
        if (length > 0) mesh.normals[i] = sums[i] / length;
    }
}

}  // namespace scenegen
