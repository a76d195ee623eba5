/*
 * Builds round and faceted solids as indexed triangle meshes from sines and cosines. Each maker
 * adds vertices to a fresh mesh and joins them by index, counter-clockwise seen from outside, so
 * the order in which vertices are added matters to the index arithmetic. Round shapes close by
 * wrapping the last segment onto the first instead of repeating vertices. Vertices are shared
 * where the surface is smooth and repeated where a hard edge needs two normals.
 */
#include "tools/scenegen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scenegen {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

}  // namespace

// Works from the top's centre outwards, over the rim, down the side and then across the bottom.
// The radius and ringSpacing must not be zero, since both are divided by.
Mesh makePodium(const PodiumShape& s) {
    Mesh mesh;
    float innerRadius = s.radius - s.rimRadius;
    auto planar = [&](float x, float z) {
        return glm::vec2(0.5f + x / (2 * s.radius), 0.5f + z / (2 * s.radius));
    };
    // With the default shape the flat part is 36 - 0.8 = 35.2 wide, and 35.2 / 3 rounds up to 12
    // rings. At least one ring must exist, because ring[0] and ring.back() are used below.
    int rings = std::max(1, static_cast<int>(std::ceil(innerRadius / s.ringSpacing)));
    // Top: the centre, then rings out to where the rim starts.
    std::uint32_t centre = mesh.addVertex({0, 0, 0}, {0, 1, 0}, planar(0, 0));
    std::vector<std::vector<std::uint32_t>> ring(static_cast<std::size_t>(rings));
    for (int r = 0; r < rings; ++r) {
        // Counting from r + 1 leaves radius 0 to the centre vertex and puts the last ring exactly
        // at innerRadius.
        float radius = innerRadius * static_cast<float>(r + 1) / static_cast<float>(rings);
        for (int i = 0; i < s.segments; ++i) {
            float a = kTau * static_cast<float>(i) / static_cast<float>(s.segments);
            // The minus sign makes growing i run counter-clockwise seen from above, so centre, i,
            // i + 1 faces up.
            float x = radius * std::cos(a), z = -radius * std::sin(a);
            ring[static_cast<std::size_t>(r)].push_back(
                mesh.addVertex({x, 0, z}, {0, 1, 0}, planar(x, z)));
        }
    }
    // Wraps i + 1 past the last segment back to 0, which closes the seam.
    auto at = [&](const std::vector<std::uint32_t>& row, int i) {
        return row[static_cast<std::size_t>((i + s.segments) % s.segments)];
    };
    for (int i = 0; i < s.segments; ++i)
        mesh.addTriangle(centre, at(ring[0], i), at(ring[0], i + 1));
    // Two triangles for each quad between neighbouring rings; with a single ring the fan above is
    // the whole top.
    for (int r = 0; r + 1 < rings; ++r) {
        const auto& a = ring[static_cast<std::size_t>(r)];
        const auto& b = ring[static_cast<std::size_t>(r + 1)];
        for (int i = 0; i < s.segments; ++i) {
            mesh.addTriangle(at(a, i), at(b, i), at(b, i + 1));
            mesh.addTriangle(at(a, i), at(b, i + 1), at(a, i + 1));
        }
    }
    // Rim and side: a profile swept around the y axis, from the top's edge down to the bottom.
    struct Step {
        // Position in the half-plane through the axis, then the outward (nr) and upward (ny) parts
        // of the normal there.
        float radius, y, nr, ny;
    };
    std::vector<Step> profile;
    const int rimSteps = 5;
    for (int k = 0; k <= rimSteps; ++k) {
        // A quarter circle: k = 0 is the top's edge with its normal straight up, k = 5 is the full
        // radius, rimRadius lower, with its normal straight out.
        float t = 0.5f * std::numbers::pi_v<float> * static_cast<float>(k) / rimSteps;
        profile.push_back({innerRadius + s.rimRadius * std::sin(t),
                           -s.rimRadius * (1 - std::cos(t)), std::sin(t), std::cos(t)});
    }
    // The same outward normal as the rim's last step, so the shading runs on into the straight
    // side without a break.
    profile.push_back({s.radius, -s.thickness, 1, 0});
    // The rim starts where the top's outer ring is (same place, same normal).
    std::vector<std::vector<std::uint32_t>> rows = {ring.back()};
    // Step 0 is skipped because the top's outer ring already serves as the first row.
    for (std::size_t k = 1; k < profile.size(); ++k) {
        const auto& p = profile[k];
        std::vector<std::uint32_t> row;
        for (int i = 0; i < s.segments; ++i) {
            float a = kTau * static_cast<float>(i) / static_cast<float>(s.segments);
            float c = std::cos(a), sn = -std::sin(a);
            row.push_back(mesh.addVertex({p.radius * c, p.y, p.radius * sn},
                                         glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * sn)),
                                         planar(p.radius * c, p.radius * sn)));
        }
        rows.push_back(std::move(row));
    }
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        for (int i = 0; i < s.segments; ++i) {
            std::uint32_t a = at(rows[k], i), b = at(rows[k + 1], i), c = at(rows[k + 1], i + 1),
                          d = at(rows[k], i + 1);
            // Rows go downwards and i goes counter-clockwise, so this order faces away from the
            // axis.
            mesh.addTriangle(a, b, c);
            mesh.addTriangle(a, c, d);
        }
    }
    // Bottom.
    std::uint32_t below = mesh.addVertex({0, -s.thickness, 0}, {0, -1, 0}, planar(0, 0));
    std::vector<std::uint32_t> edge;
    // The side's lowest row lies in the same places but has outward normals; separate vertices
    // keep this edge sharp.
    for (int i = 0; i < s.segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(s.segments);
        float x = s.radius * std::cos(a), z = -s.radius * std::sin(a);
        edge.push_back(mesh.addVertex({x, -s.thickness, z}, {0, -1, 0}, planar(x, z)));
    }
    // The ring indices are swapped compared with the top, so the triangles face down.
    for (int i = 0; i < s.segments; ++i)
        mesh.addTriangle(below, at(edge, i + 1), at(edge, i));
    return mesh;
}

Mesh makeDisc(float radius, int segments, bool horizontal) {
    Mesh mesh;
    glm::vec3 normal = horizontal ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // Mapping y to -z turns the disc without mirroring it, so one triangle order suits both cases.
    auto place = [&](float x, float y) {
        return horizontal ? glm::vec3(x, 0, -y) : glm::vec3(x, y, 0);
    };
    std::uint32_t centre = mesh.addVertex(place(0, 0), normal, {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        float x = radius * std::cos(a), y = radius * std::sin(a);
        mesh.addVertex(place(x, y), normal, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        auto a = static_cast<std::uint32_t>(1 + i);
        // The centre is vertex 0, so the ring starts at 1. With 8 segments the last triangle joins
        // 8 back to 1.
        auto b = static_cast<std::uint32_t>(1 + (i + 1) % segments);
        mesh.addTriangle(centre, a, b);
    }
    return mesh;
}

Mesh makeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    Mesh mesh;
    for (int i = 0; i < majorSegments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(majorSegments);
        glm::vec3 centre(majorRadius * std::cos(a), majorRadius * std::sin(a), 0);
        glm::vec3 out(std::cos(a), std::sin(a), 0);
        for (int j = 0; j < minorSegments; ++j) {
            float b = kTau * static_cast<float>(j) / static_cast<float>(minorSegments);
            // The unit direction from the tube's centre line to its surface, so it serves as both
            // the normal and the offset; b = 0 is the outermost point.
            glm::vec3 n = out * std::cos(b) + glm::vec3(0, 0, 1) * std::sin(b);
            mesh.addVertex(centre + n * minorRadius, n,
                           {static_cast<float>(i) / static_cast<float>(majorSegments),
                            static_cast<float>(j) / static_cast<float>(minorSegments)});
        }
    }
    auto index = [&](int i, int j) {
        // Must match the order of the loops above, one full tube circle after another. With 3 by 4
        // segments, index(3, 1) wraps to vertex 1.
        return static_cast<std::uint32_t>((i % majorSegments) * minorSegments +
                                          (j % minorSegments));
    };
    for (int i = 0; i < majorSegments; ++i) {
        for (int j = 0; j < minorSegments; ++j) {
            mesh.addTriangle(index(i, j), index(i + 1, j), index(i + 1, j + 1));
            mesh.addTriangle(index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    }
    return mesh;
}

// Eight faces with three vertices of their own each, 24 in all, since corners shared between faces
// could not keep flat normals. The width must not be zero, or the normals have no direction.
Mesh makeGem(float size, float width) {
    Mesh mesh;
    float h = size * 0.5f, w = width * 0.5f;
    glm::vec3 tips[2] = {{0, h, 0}, {0, -h, 0}};
    glm::vec3 belt[4] = {{w, 0, 0}, {0, 0, w}, {-w, 0, 0}, {0, 0, -w}};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i) {
            glm::vec3 a = tips[side], b = belt[i], c = belt[(i + 1) % 4];
            // The belt runs clockwise seen from above, which suits the lower pyramid; the upper
            // one needs the reverse for its normals to point outwards.
            if (side == 0) std::swap(b, c);
            glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
            auto ia = mesh.addVertex(a, n, {0.5f, 0.5f});
            auto ib = mesh.addVertex(b, n, {0.0f, 1.0f});
            auto ic = mesh.addVertex(c, n, {1.0f, 1.0f});
            mesh.addTriangle(ia, ib, ic);
        }
    }
    return mesh;
}

}  // namespace scenegen
