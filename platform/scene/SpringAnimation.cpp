/*
 * Evaluates a damped spring and finds when it comes to rest. The damping ratio zeta selects the
 * formula: below 1 the spring oscillates, at 1 it is critically damped, above 1 it is the sum of a
 * slow and a fast decay. settlingDuration takes a logarithm of the envelope in the first case and
 * searches displacement itself in the others.
 */
#include "platform/scene/SpringAnimation.h"

#include <algorithm>
#include <cmath>

namespace scene {

double SpringAnimation::displacement(double t) const {
    // The negated tests also catch NaN. Such a spring counts as at rest, so curve gives 1, the end
    // value.
    if (!(mass > 0) || !(stiffness > 0)) return 0;
    double omega0 = std::sqrt(stiffness / mass);
    double zeta = std::max(damping, 0.0) / (2.0 * std::sqrt(stiffness * mass));
    double v0 = initialVelocity;
    t = std::max(t, 0.0);
    if (zeta < 1.0) {
        double omegaD = omega0 * std::sqrt(1.0 - zeta * zeta);
        return std::exp(-zeta * omega0 * t) *
               (std::cos(omegaD * t) + (zeta * omega0 - v0) / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1.0) return std::exp(-omega0 * t) * (1.0 + (omega0 - v0) * t);
    double root = std::sqrt(zeta * zeta - 1.0);
    double r1 = -omega0 * (zeta - root);  // slow
    double r2 = -omega0 * (zeta + root);  // fast
    // Solves c1 + c2 = 1 and c1 r1 + c2 r2 = -v0; the sign is negative because v0 points toward
    // the end value, shrinking x.
    double c2 = (-v0 - r1) / (r2 - r1);
    double c1 = 1.0 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double SpringAnimation::settlingDuration() const {
    if (!(mass > 0) || !(stiffness > 0)) return 0;
    const double eps = kSettlingThreshold;
    double omega0 = std::sqrt(stiffness / mass);
    double zeta = std::max(damping, 0.0) / (2.0 * std::sqrt(stiffness * mass));
    double v0 = initialVelocity;
    if (zeta <= 0) return kMaxSettlingDuration;
    if (zeta < 1.0) {
        // The oscillation stays inside its envelope A e^(-zeta omega0 t).
        double omegaD = omega0 * std::sqrt(1.0 - zeta * zeta);
        double b = (zeta * omega0 - v0) / omegaD;
        // Cosine with factor 1 and sine with factor b combine into one wave of this height. The
        // default spring has omega0 10, zeta 0.5 and amplitude about 1.155, which gives about 1.41
        // seconds.
        double amplitude = std::sqrt(1.0 + b * b);
        double t = std::log(amplitude / eps) / (zeta * omega0);
        return std::clamp(t, 0.0, kMaxSettlingDuration);
    }
    // Critically and over-damped: at most one extremum and one zero crossing, so scan back from
    // a time where a bound on |x| is below the threshold to the last time |x| reaches it.
    double slowRate = zeta == 1.0 ? omega0 : omega0 * (zeta - std::sqrt(zeta * zeta - 1.0));
    double scale = 1.0 + std::fabs(v0) / std::max(slowRate, 1e-9) + std::fabs(v0) + omega0;
    double hi = std::log(scale / eps) / slowRate * 2.0 + 1.0;
    while (std::fabs(displacement(hi)) >= eps && hi < kMaxSettlingDuration)
        hi *= 2.0;
    hi = std::min(hi, kMaxSettlingDuration);
    const int steps = 4096;
    double step = hi / steps;
    double t = hi;
    // Going backwards finds the last crossing, so an early pass through zero is not taken for
    // rest.
    while (t > 0 && std::fabs(displacement(t - step)) < eps)
        t -= step;
    if (t <= 0) return 0;
    // |x| at lo reaches the threshold, so halving the interval closes in on the crossing from both
    // sides.
    double lo = t - step;
    for (int i = 0; i < 60; ++i) {
        double mid = 0.5 * (lo + t);
        if (std::fabs(displacement(mid)) >= eps) {
            lo = mid;
        } else {
            t = mid;
        }
    }
    return t;
}

}  // namespace scene
