/*
 * Saves redrawing the stage by comparing descriptions byte for byte, and works out which screen
 * pixels a shadow can reach. The caller describes the stage, calls decide(), and after drawing the
 * picture calls didBuild() before the next decide(), because both work on the same stored
 * descriptions. The footprint functions share no state with the cache: they cut the light's volume
 * with a receiver box, project the corners of what is left and return a rectangle, or nullopt when
 * nothing is hit.
 */
#include "platform/render/StageCache.h"

#include "platform/render/SceneDamage.h"
#include "platform/render/ScreenProjection.h"

#include <algorithm>
#include <cmath>

namespace render {

// With one unchanging description, three frames give none, build, reuse, provided didBuild()
// follows the second. A description that changes for one frame and then returns to the pictured
// one is reused at once, since pictured_ outlives the change.
StageCache::Use StageCache::decide() {
    Use use = Use::none;
    // Without hasPicture_, an empty description would match the empty pictured_ before any picture
    // was drawn.
    if (hasPicture_ && next_ == pictured_) {
        use = Use::reuse;
    } else if (next_ == last_) {
        use = Use::build;
    }
    // After the swap next_ holds the older description, so beginDescription() must clear it before
    // new values are appended.
    last_.swap(next_);
    return use;
}

void StageCache::didBuild() {
    // decide() has moved the current description into last_. Until this runs, an unchanging
    // description keeps answering build.
    pictured_ = last_;
    hasPicture_ = true;
}

namespace {

// A half-space n.p + d >= 0.
using Plane = glm::dvec4;

// Where the light's clip volume meets the receivers' box: the corners of the convex solid both
// bound, found as the meeting points of every three of their faces that lie inside all faces.
std::vector<glm::dvec3> meetingCorners(const glm::mat4& lightViewProjection,
                                       const scene::BoundingBox& casters, const PlacedBox& box) {
    const glm::dmat4 m(lightViewProjection);
    // glm stores columns, so a row is gathered across all four. Its dot product with a point gives
    // that clip coordinate.
    auto row = [&](int i) { return glm::dvec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // Nothing between the light and the nearest caster is in shadow: the volume starts there.
    double nearest = -1.0;
    if (!casters.isEmpty) {
        nearest = 1.0;
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the corner: i = 5 (binary 101) takes max x, min y and max z.
            glm::dvec4 clip = m * glm::dvec4((i & 1) ? casters.max.x : casters.min.x,
                                             (i & 2) ? casters.max.y : casters.min.y,
                                             (i & 4) ? casters.max.z : casters.min.z, 1.0);
            // A corner at or behind the light's w = 0 plane has no usable depth. It drops nearest
            // to -1, and later corners cannot raise it again.
            nearest = clip.w > 1e-9 ? std::min(nearest, clip.z / clip.w) : -1.0;
        }
        nearest = std::clamp(nearest - 0.01, -1.0, 1.0);
    }
    // Clip space keeps -w <= x <= w, hence row 3 plus or minus another row. With nearest at -1 the
    // fifth plane is the ordinary near plane, z + w >= 0.
    std::vector<Plane> planes = {row(3) + row(0), row(3) - row(0),           row(3) + row(1),
                                 row(3) - row(1), row(2) - nearest * row(3), row(3) - row(2)};
    // The box's faces in its own space, taken into the world: a plane p of the box's space
    // is p times the inverse placement in the world's.
    const glm::dmat4 world(box.world);
    const glm::dmat4 planeToWorld = glm::transpose(glm::inverse(world));
    const glm::dvec3 lo(box.local.min), hi(box.local.max);
    for (int axis = 0; axis < 3; ++axis) {
        // For a box from 2 to 5 on this axis, low is x - 2 and high is 5 - x: x = 3 gives 1 and 2,
        // x = 6 gives 4 and -1.
        Plane low(0.0), high(0.0);
        low[axis] = 1.0;
        low.w = -lo[axis];
        high[axis] = -1.0;
        high.w = hi[axis];
        planes.push_back(planeToWorld * low);
        planes.push_back(planeToWorld * high);
    }
    // The box's diagonal in the world scales the inside test: a diagonal of 10 allows an error of
    // 0.0001.
    const double extent = std::max(glm::length(glm::dvec3(world * glm::dvec4(hi, 1.0)) -
                                               glm::dvec3(world * glm::dvec4(lo, 1.0))),
                                   1.0);
    std::vector<glm::dvec3> corners;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            for (std::size_t k = j + 1; k < planes.size(); ++k) {
                glm::dvec3 a(planes[i]), b(planes[j]), c(planes[k]);
                glm::dvec3 bc = glm::cross(b, c);
                double det = glm::dot(a, bc);
                // Planes that are nearly parallel share no single point. The limit grows with the
                // normals because they are not unit length, and 1e-300 catches products that are
                // exactly zero.
                if (std::abs(det) < 1e-12 * glm::length(a) * glm::length(bc) + 1e-300) continue;
                // Cramer's rule for the point where n.p = -d holds on all three planes.
                glm::dvec3 p = (-planes[i].w * bc - planes[j].w * glm::cross(c, a) -
                                planes[k].w * glm::cross(a, b)) /
                               det;
                bool inside = true;
                for (const Plane& plane : planes) {
                    double n = glm::length(glm::dvec3(plane));
                    // The point lies on three of these planes itself, so rounding can put it
                    // slightly outside them. Multiplying by n makes the tolerance a distance.
                    if (glm::dot(glm::dvec3(plane), p) + plane.w < -1e-5 * n * extent) {
                        inside = false;
                        break;
                    }
                }
                if (inside) corners.push_back(p);
            }
        }
    }
    return corners;
}

}  // namespace

std::optional<PixelRect> shadowFootprint(const glm::mat4& lightViewProjection,
                                         const scene::BoundingBox& casters,
                                         const PlacedBox& receivers,
                                         const glm::mat4& viewProjection,
                                         const PixelRect& viewport) {
    if (receivers.local.isEmpty || viewport.isEmpty()) return std::nullopt;
    // A placement that flattens the box has no inverse: the world box around it instead.
    if (std::abs(glm::determinant(glm::dmat3(glm::dmat4(receivers.world)))) < 1e-12) {
        // This recurses once at most: the overload for a world box passes an identity placement,
        // whose determinant is 1.
        return shadowFootprint(lightViewProjection, casters,
                               receivers.local.transformed(receivers.world), viewProjection,
                               viewport);
    }
    // Lookups outside the light's clip volume answer "lit", so shadows stay inside it.
    const std::vector<glm::dvec3> corners = meetingCorners(lightViewProjection, casters, receivers);
    if (corners.empty()) return std::nullopt;

    const PixelRect footprint = projectedPixels(corners, glm::dmat4(viewProjection), viewport, 2.0);
    if (footprint.isEmpty()) return std::nullopt;
    return footprint;
}

std::optional<PixelRect> shadowFootprint(const glm::mat4& lightViewProjection,
                                         const scene::BoundingBox& casters,
                                         const scene::BoundingBox& receivers,
                                         const glm::mat4& viewProjection,
                                         const PixelRect& viewport) {
    return shadowFootprint(lightViewProjection, casters, PlacedBox{receivers, glm::mat4(1.0f)},
                           viewProjection, viewport);
}

std::optional<PixelRect> unitedShadowFootprint(const glm::mat4& lightViewProjection,
                                               const scene::BoundingBox& casters,
                                               std::span<const PlacedBox> receivers,
                                               const glm::mat4& viewProjection,
                                               const PixelRect& viewport) {
    PixelRect area;
    for (const PlacedBox& receiver : receivers) {
        if (auto footprint =
                shadowFootprint(lightViewProjection, casters, receiver, viewProjection, viewport)) {
            // One rectangle also takes in the gaps: footprints over x 0 to 10 and 50 to 60 give 0
            // to 60.
            area = united(area, *footprint);
        }
    }
    if (area.isEmpty()) return std::nullopt;
    return area;
}

}  // namespace render
