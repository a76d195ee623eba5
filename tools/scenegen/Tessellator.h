#pragma once

// Fills closed polygons with triangles, using the GLU tessellator with the non-zero winding
// rule, so font outlines with holes and overlapping contours fill the way the font means them.
// Where contours cross, the tessellator adds points; everything else about the polygons
// (orientation, what they stand for) is the caller's business.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace scenegen {

using Contour = std::vector<glm::dvec2>;

struct Tessellation {
    // The input points in order, contour by contour, then any points added where contours cross.
    std::vector<glm::dvec2> points;
    // Three per triangle, each counter-clockwise (positive area); zero-area triangles are left
    // out.
    std::vector<std::uint32_t> indices;
};

// None (with *error) when the tessellator reports a failure.
std::optional<Tessellation> tessellate(const std::vector<Contour>& contours,
                                       std::string* error = nullptr);

}  // namespace scenegen
