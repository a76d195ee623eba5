/*
 * Projects points to viewport pixels, keeps their smallest and largest coordinates and hands those
 * bounds to pixelsAround.
 */
#include "platform/render/ScreenProjection.h"

#include <algorithm>

namespace render {

PixelRect projectedPixels(const std::vector<glm::dvec3>& points, const glm::dmat4& viewProjection,
                          const PixelRect& viewport, double margin) {
    if (points.empty()) return {};
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const glm::dvec3& point : points) {
        glm::dvec4 clip = viewProjection * glm::dvec4(point, 1.0);
        // Written as a negation so that a NaN also ends here; dividing by a zero or negative w
        // would give a meaningless position.
        if (!(clip.w > 1e-6)) return viewport;
        double x = (clip.x / clip.w * 0.5 + 0.5) * viewport.width;
        double y = (clip.y / clip.w * 0.5 + 0.5) * viewport.height;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return pixelsAround(x0, y0, x1, y1, viewport, margin);
}

}  // namespace render
