#include "platform/scene/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// One coordinate of the Bezier curve with end points 0 and 1 and control values a, b.
float bezier(float s, float a, float b) {
    float u = 1.0f - s;
    return 3.0f * u * u * s * a + 3.0f * u * s * s * b + s * s * s;
}

float bezierSlope(float s, float a, float b) {
    float u = 1.0f - s;
    return 3.0f * u * u * a + 6.0f * u * s * (b - a) + 3.0f * s * s * (1.0f - b);
}

}  // namespace

TimingFunction::TimingFunction(float x1, float y1, float x2, float y2)
    : x1_(std::clamp(x1, 0.0f, 1.0f)),
      y1_(y1),
      x2_(std::clamp(x2, 0.0f, 1.0f)),
      y2_(y2),
      isLinear_(x1_ == y1_ && x2_ == y2_) {}

float TimingFunction::evaluate(float t) const {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (isLinear_) return t;
    // Solve x(s) = t: Newton steps from s = t, falling back to bisection where the slope is flat.
    float s = t;
    for (int i = 0; i < 8; ++i) {
        float error = bezier(s, x1_, x2_) - t;
        if (std::fabs(error) < 1e-6f) return bezier(s, y1_, y2_);
        float slope = bezierSlope(s, x1_, x2_);
        if (std::fabs(slope) < 1e-6f) break;
        s -= error / slope;
    }
    float lo = 0.0f, hi = 1.0f;
    s = t;
    for (int i = 0; i < 30; ++i) {
        float x = bezier(s, x1_, x2_);
        if (std::fabs(x - t) < 1e-6f) break;
        if (x < t) {
            lo = s;
        } else {
            hi = s;
        }
        s = 0.5f * (lo + hi);
    }
    return bezier(s, y1_, y2_);
}

}  // namespace scene
