#include "tools/scenegen/GlyphExtruder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace scenegen {

namespace {

glm::dvec2 outwardOf(const glm::dvec2& from, const glm::dvec2& to) {
    glm::dvec2 d = glm::normalize(to - from);
    // The filled side is on the left, so outside is on the right.
    return {d.y, -d.x};
}

// Per point of a contour: where the point goes when the outline is inset, and the outward
// directions the walls use on either side of it.
struct ContourFrame {
    std::vector<glm::dvec2> points;
    std::vector<glm::dvec2> miter;      // inset direction scaled so an inset of 1 keeps edges 1 in
    std::vector<glm::dvec2> normalIn;   // outward normal of the wall arriving at the point
    std::vector<glm::dvec2> normalOut;  // outward normal of the wall leaving the point
    std::vector<float> arc;             // length along the contour from its first point
};

ContourFrame frameOf(const Contour& contour, double creaseCos) {
    ContourFrame f;
    std::size_t n = contour.size();
    f.points = contour;
    f.miter.resize(n);
    f.normalIn.resize(n);
    f.normalOut.resize(n);
    f.arc.resize(n);
    double arc = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const auto& prev = contour[(j + n - 1) % n];
        const auto& here = contour[j];
        const auto& next = contour[(j + 1) % n];
        glm::dvec2 in = outwardOf(prev, here), out = outwardOf(here, next);
        glm::dvec2 sum = in + out;
        glm::dvec2 bisector = glm::length(sum) > 1e-9 ? glm::normalize(sum) : out;
        // An inset of t moves a point t / cos(half the turn) along the bisector; very sharp
        // tips are limited so they do not shoot across the glyph.
        double cosHalf = std::max(glm::dot(bisector, out), 0.25);
        f.miter[j] = -bisector / cosHalf;
        bool crease = glm::dot(in, out) < creaseCos;
        f.normalIn[j] = crease ? in : bisector;
        f.normalOut[j] = crease ? out : bisector;
        f.arc[j] = static_cast<float>(arc);
        arc += glm::length(next - here);
    }
    return f;
}

// The contour moved in by `inset`. Where the outline curves tighter than the inset (round
// tips, sharp terminals) the moved points would overtake each other and fold the bevel over;
// such runs are pulled together onto one point instead, which leaves a sound, slightly
// blunter tip.
Contour insetContour(const ContourFrame& f, double inset) {
    std::size_t n = f.points.size();
    Contour moved(n);
    for (std::size_t j = 0; j < n; ++j)
        moved[j] = f.points[j] + f.miter[j] * inset;
    if (inset <= 0) return moved;
    for (std::size_t round = 0; round < n; ++round) {
        bool changed = false;
        for (std::size_t j = 0; j < n; ++j) {
            std::size_t k = (j + 1) % n;
            glm::dvec2 original = f.points[k] - f.points[j];
            glm::dvec2 now = moved[k] - moved[j];
            if (glm::dot(original, now) < 0 ||
                (glm::length(now) > 1e-12 && glm::dot(original, now) < 1e-9 * glm::length(now))) {
                moved[j] = moved[k] = (moved[j] + moved[k]) * 0.5;
                changed = true;
            }
        }
        if (!changed) break;
    }
    return moved;
}

// One ring of the profile: how far in from the outline, at what z, and how the normal leans.
struct ProfileRow {
    double inset;
    double z;
    double outward;  // weight of the outward direction in the normal
    double facing;   // z component of the normal before normalising
};

std::vector<ProfileRow> profileOf(const ExtrusionStyle& style) {
    double front = style.depth * 0.5;
    std::vector<ProfileRow> rows;
    int k = style.bevelSegments;
    auto bevel = [&](double theta, double sign) {
        // A quarter ellipse from the face's edge (theta 0) to the wall (theta pi/2).
        ProfileRow row;
        row.inset = style.bevelWidth * (1 - std::sin(theta));
        row.z = sign * (front - style.bevelDepth * (1 - std::cos(theta)));
        row.outward = style.bevelDepth * std::sin(theta);
        row.facing = sign * style.bevelWidth * std::cos(theta);
        return row;
    };
    if (k <= 0) {
        rows.push_back({0, front, 1, 0});
        rows.push_back({0, -front, 1, 0});
        return rows;
    }
    for (int i = 0; i <= k; ++i)
        rows.push_back(bevel(std::numbers::pi * 0.5 * i / k, 1));
    for (int i = k; i >= 0; --i)
        rows.push_back(bevel(std::numbers::pi * 0.5 * i / k, -1));
    return rows;
}

glm::vec2 texCoordFor(const ExtrusionStyle& style, const glm::vec3& p, const glm::vec3& n) {
    if (style.texCoords == TexCoordMode::normal) {
        return {0.5f + 0.47f * n.x, 0.5f - 0.47f * n.y};
    }
    return {0.5f + p.x / style.texCoordScale, 0.5f - p.y / style.texCoordScale};
}

}  // namespace

std::optional<Mesh> extrudeOutline(const std::vector<Contour>& contours,
                                   const ExtrusionStyle& style, std::string* error) {
    bool hasBevel = style.bevelSegments > 0;
    if (style.depth <= 0 || (hasBevel && (style.bevelWidth <= 0 || style.bevelDepth <= 0 ||
                                          2 * style.bevelDepth >= style.depth))) {
        if (error) *error = "the depth must be positive and leave room for both bevels";
        return std::nullopt;
    }
    double creaseCos = std::cos(glm::radians(static_cast<double>(style.creaseAngle)));
    std::vector<ContourFrame> frames;
    for (const auto& c : contours)
        frames.push_back(frameOf(c, creaseCos));
    auto rows = profileOf(style);

    Mesh mesh;
    auto vertex = [&](const glm::dvec2& p, double z, const glm::vec3& normal) {
        glm::vec3 position(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(z));
        return mesh.addVertex(position, normal, texCoordFor(style, position, normal));
    };

    // Faces: the outline inset by the bevel, filled once and used at the front and the back.
    std::vector<Contour> faceContours;
    for (const auto& f : frames)
        faceContours.push_back(insetContour(f, rows.front().inset));
    std::string tessError;
    auto fill = tessellate(faceContours, &tessError);
    if (!fill) {
        if (error) *error = "cannot fill the outline: " + tessError;
        return std::nullopt;
    }
    for (int side = 0; side < 2; ++side) {
        double z = side == 0 ? rows.front().z : rows.back().z;
        glm::vec3 normal(0, 0, side == 0 ? 1 : -1);
        auto base = static_cast<std::uint32_t>(mesh.vertexCount());
        for (const auto& p : fill->points)
            vertex(p, z, normal);
        for (std::size_t t = 0; t + 2 < fill->indices.size(); t += 3) {
            std::uint32_t a = base + fill->indices[t], b = base + fill->indices[t + 1],
                          c = base + fill->indices[t + 2];
            if (side == 0)
                mesh.addTriangle(a, b, c);
            else
                mesh.addTriangle(a, c, b);
        }
    }

    // Bevels and walls: one strip of quads per pair of neighbouring rows. Each point of a row
    // has a vertex for the quad arriving at it and, at a crease, another for the one leaving.
    for (const auto& f : frames) {
        std::size_t n = f.points.size();
        std::vector<std::vector<std::uint32_t>> in(rows.size()), out(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            auto normalFor = [&](const glm::dvec2& outward) {
                glm::dvec3 nrm(outward * row.outward, row.facing);
                return glm::vec3(glm::normalize(nrm));
            };
            Contour ring = insetContour(f, row.inset);
            for (std::size_t j = 0; j < n; ++j) {
                const glm::dvec2& p = ring[j];
                in[r].push_back(vertex(p, row.z, normalFor(f.normalIn[j])));
                out[r].push_back(f.normalIn[j] == f.normalOut[j]
                                     ? in[r].back()
                                     : vertex(p, row.z, normalFor(f.normalOut[j])));
            }
        }
        for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
            for (std::size_t j = 0; j < n; ++j) {
                std::size_t k = (j + 1) % n;
                std::uint32_t a = out[r][j], b = in[r][k], c = in[r + 1][k], d = out[r + 1][j];
                // Going front to back with the filled side on the left, this winding faces out.
                for (auto tri : {std::array{a, d, c}, std::array{a, c, b}}) {
                    auto first = static_cast<std::size_t>(mesh.indices.size() / 3);
                    mesh.addTriangle(tri[0], tri[1], tri[2]);
                    if (0.5f * glm::length(mesh.faceCross(first)) < 1e-7f) {
                        mesh.indices.resize(mesh.indices.size() - 3);
                    }
                }
            }
        }
    }
    return mesh;
}

}  // namespace scenegen
