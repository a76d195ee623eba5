/*
 * Progress comes from one of two routes chosen in evaluate: a cubic Bézier, whose curve parameter
 * is first solved numerically from the time, or the closed-form motion of a damped spring. A
 * spring can be built from a damping ratio and response, or from a wanted duration, in which case
 * candidate responses are measured one by one with settlingDuration. Every result is worked out
 * from the stored parameters on each call, so there is no cached state to keep in step.
 */
#include "platform/ui/TimingFunction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr double kSettleEpsilon = 0.001;

double bezierComponent(double t, double p1, double p2) {
    // B(t) with P0 = 0 and P3 = 1.
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Derivative of bezierComponent with respect to t, used as the divisor of the Newton step in
// evaluate.
double bezierSlope(double t, double p1, double p2) {
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

SpringParameters SpringParameters::fromDampingRatio(double dampingRatio, double response,
                                                    double initialVelocity) {
    if (response <= 0) response = 0.01;
    // With mass 1, stiffness is omega squared and damping is 2 * ratio * omega, so dampingRatio()
    // gives the argument back. A ratio of 1 and a response of 0.5 give omega 12.57, stiffness
    // 157.9 and damping 25.1.
    double omega = 2 * std::numbers::pi / response;
    SpringParameters s;
    s.mass = 1;
    s.stiffness = omega * omega;
    s.damping = dampingRatio * 2 * omega;
    s.initialVelocity = initialVelocity;
    return s;
}

double SpringParameters::dampingRatio() const {
    return damping / (2 * std::sqrt(stiffness * mass));
}

double SpringParameters::value(double t) const {
    if (t <= 0) return 0;
    double omega0 = std::sqrt(stiffness / mass);
    double zeta = dampingRatio();
    double v0 = initialVelocity;
    // u = x - 1 with u(0) = -1 and u'(0) = v0.
    double u;
    // The narrow band around 1 goes to the critical formula, because omegaD and root approach zero
    // there and the other two branches divide by them.
    if (zeta < 1 - 1e-9) {
        double omegaD = omega0 * std::sqrt(1 - zeta * zeta);
        double bCoef = (v0 - zeta * omega0) / omegaD;
        u = std::exp(-zeta * omega0 * t) * (-std::cos(omegaD * t) + bCoef * std::sin(omegaD * t));
    } else if (zeta <= 1 + 1e-9) {
        u = std::exp(-omega0 * t) * (-1 + (v0 - omega0) * t);
    } else {
        double root = std::sqrt(zeta * zeta - 1);
        double r1 = -omega0 * (zeta - root);
        double r2 = -omega0 * (zeta + root);
        // Solves c1 + c2 = -1 and c1 * r1 + c2 * r2 = v0, the start position and start velocity.
        double c2 = (v0 + r1) / (r2 - r1);
        double c1 = -1 - c2;
        u = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 + u;
}

double SpringParameters::settlingDuration() const {
    // Walk back from a long horizon to the last moment the motion was outside the band.
    double omega0 = std::sqrt(stiffness / mass);
    double zeta = std::max(dampingRatio(), 0.01);
    double slowest = zeta < 1 ? zeta * omega0 : omega0 * (zeta - std::sqrt(zeta * zeta - 1));
    // The slowest decay rate sets the horizon: after 20 time constants the envelope is near e^-20.
    // The default spring has omega0 10 and ratio 0.5, so the rate is 5, the horizon 4 s and dt 1
    // ms.
    double horizon = std::min(60.0, 20.0 / std::max(slowest, 1e-3));
    const int steps = 4000;
    double dt = horizon / steps;
    // Scanning forwards would stop at the first crossing of the target, which an oscillating
    // spring leaves again.
    for (int i = steps; i >= 0; --i) {
        double t = i * dt;
        if (std::abs(1 - value(t)) > kSettleEpsilon) return std::min(horizon, t + dt);
    }
    return 0;
}

SpringParameters springForDuration(double duration, double dampingRatio, double initialVelocity) {
    duration = std::max(duration, 0.01);
    dampingRatio = std::clamp(dampingRatio, 0.01, 10.0);
    // Settling time shrinks as the response shortens; search the response that settles in time.
    double lo = 0.001, hi = 100.0;
    for (int i = 0; i < 50; ++i) {
        // The geometric mean halves the range in ratio, which suits bounds five decades apart; the
        // first probe is 0.316. lo moves only to responses that settled in time, so it is the one
        // returned.
        double mid = std::sqrt(lo * hi);
        auto s = SpringParameters::fromDampingRatio(dampingRatio, mid, initialVelocity);
        if (s.settlingDuration() > duration) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return SpringParameters::fromDampingRatio(dampingRatio, lo, initialVelocity);
}

TimingFunction TimingFunction::curve(AnimationCurve curve) {
    switch (curve) {
        case AnimationCurve::linear: return {};
        case AnimationCurve::easeIn: return bezier(0.42, 0, 1, 1);
        case AnimationCurve::easeOut: return bezier(0, 0, 0.58, 1);
        case AnimationCurve::easeInOut: return bezier(0.42, 0, 0.58, 1);
    }
    return {};
}

TimingFunction TimingFunction::bezier(double x1, double y1, double x2, double y2) {
    TimingFunction f;
    // Keeping both x values in 0...1 makes x(s) non-decreasing, so a time maps to one progress.
    // The y values stay free and may overshoot.
    f.x1_ = std::clamp(x1, 0.0, 1.0);
    f.y1_ = y1;
    f.x2_ = std::clamp(x2, 0.0, 1.0);
    f.y2_ = y2;
    return f;
}

TimingFunction TimingFunction::spring(const SpringParameters& spring) {
    TimingFunction f;
    f.isSpring_ = true;
    f.spring_ = spring;
    return f;
}

double TimingFunction::evaluate(double t, double duration) const {
    if (isSpring_) return spring_.value(t * duration);
    t = std::clamp(t, 0.0, 1.0);
    // With both control points on the diagonal, x(s) and y(s) are the same polynomial. The default
    // linear object ends here.
    if (x1_ == y1_ && x2_ == y2_) return t;
    // Solve x(s) = t for the curve parameter s, Newton first, bisection as the safe fallback.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double err = bezierComponent(s, x1_, x2_) - t;
        if (std::abs(err) < 1e-7) return bezierComponent(s, y1_, y2_);
        double slope = bezierSlope(s, x1_, x2_);
        // A nearly flat slope would throw s far away, so bisection takes over, as it does after
        // eight steps without convergence.
        if (std::abs(slope) < 1e-6) break;
        s -= err / slope;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezierComponent(s, x1_, x2_);
        if (std::abs(x - t) < 1e-7) break;
        if (x < t) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return bezierComponent(s, y1_, y2_);
}

}  // namespace ui
