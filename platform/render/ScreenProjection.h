#pragma once

// Where points of a scene land on the screen: the pixels of a viewport they reach.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/PixelRect.h"

namespace render {

// The pixels of `viewport` that `points` seen through `viewProjection` reach, with `margin`
// pixels more on every side; all of the viewport when a point lies behind the camera, and
// nothing without points or when they miss it.
PixelRect projectedPixels(const std::vector<glm::dvec3>& points, const glm::dmat4& viewProjection,
                          const PixelRect& viewport, double margin);

}  // namespace render
