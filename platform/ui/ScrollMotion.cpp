#include "platform/ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Motion closer than this to where it rests is over (a quarter point is below a pixel at
// every scale we draw at).
constexpr double kRestDistance = 0.25;
constexpr double kRestVelocity = 0.01;
// Springs (per millisecond): returns from 100 points out in about half a second.
constexpr double kSpringOmega = 0.015;
constexpr double kMaxSpringMs = 3000;
// A landing curve continues the finger's speed but lasts from kMinLandMs to kMaxLandMs.
constexpr double kMinLandMs = 150;
constexpr double kMaxLandMs = 1000;
// Slower than this (towards the target) counts as no speed at all.
constexpr double kMinLandVelocity = 0.05;

double logRateOf(double rate) {
    return std::log(std::clamp(rate, 0.5, 0.9999));
}

}  // namespace

ScrollAxisMotion ScrollAxisMotion::rest(double position) {
    ScrollAxisMotion m;
    m.kind_ = Kind::rest;
    m.from_ = position;
    m.end_ = position;
    return m;
}

double ScrollAxisMotion::naturalEnd(double from, double velocity, double rate) {
    return from - velocity / logRateOf(rate);
}

ScrollAxisMotion ScrollAxisMotion::decelerate(double from, double velocity, double min, double max,
                                              double rate) {
    max = std::max(min, max);
    if (from < min || from > max) return spring(from, velocity, std::clamp(from, min, max));
    double logRate = logRateOf(rate);
    double natural = naturalEnd(from, velocity, rate);
    if (std::abs(natural - from) < kRestDistance) return rest(std::clamp(natural, min, max));
    ScrollAxisMotion m;
    m.kind_ = Kind::decay;
    m.from_ = from;
    m.velocity_ = velocity;
    m.logRate_ = logRate;
    if (natural >= min && natural <= max) {
        m.end_ = natural;
        // The distance still to go is |v(t)| / -ln(rate).
        m.duration_ = std::log(kRestDistance * -logRate / std::abs(velocity)) / logRate;
        return m;
    }
    // It meets an edge on the way: a spring takes over there with the speed it has left.
    double edge = natural > max ? max : min;
    double fraction = std::clamp(1 + (edge - from) * logRate / velocity, 1e-9, 1.0);
    m.bounceAt_ = std::log(fraction) / logRate;
    m.end_ = edge;
    m.springFrom_ = edge;
    m.springVelocity_ = velocity * fraction;
    m.springStart_ = m.bounceAt_;
    m.duration_ = m.bounceAt_ + m.springDuration();
    return m;
}

ScrollAxisMotion ScrollAxisMotion::land(double from, double velocity, double target) {
    double distance = target - from;
    if (std::abs(distance) < kRestDistance) return rest(target);
    ScrollAxisMotion m;
    m.kind_ = Kind::curve;
    m.from_ = from;
    m.end_ = target;
    double towards = distance > 0 ? velocity : -velocity;
    double length = std::abs(distance);
    if (towards > kMinLandVelocity) {
        // An ease-out cubic starts at 3 x its average speed: match the finger where we can.
        m.duration_ = std::clamp(3 * length / towards, kMinLandMs, kMaxLandMs);
    } else {
        m.duration_ = std::clamp(200 + 0.5 * length, 200.0, 600.0);
    }
    // More than 3 x the distance would overshoot the target.
    double tangent = std::clamp(std::max(towards, 0.0) * m.duration_, 0.0, 3 * length);
    m.startTangent_ = distance > 0 ? tangent : -tangent;
    return m;
}

ScrollAxisMotion ScrollAxisMotion::spring(double from, double velocity, double target) {
    ScrollAxisMotion m;
    m.kind_ = Kind::spring;
    m.from_ = from;
    m.end_ = target;
    m.springFrom_ = from;
    m.springVelocity_ = velocity;
    m.springStart_ = 0;
    m.duration_ = m.springDuration();
    if (m.duration_ <= 0) return rest(target);
    return m;
}

ScrollAxisMotion ScrollAxisMotion::timed(double from, double to, double milliseconds) {
    if (milliseconds <= 0 || std::abs(to - from) < 1e-9) return rest(to);
    ScrollAxisMotion m;
    m.kind_ = Kind::curve;
    m.from_ = from;
    m.end_ = to;
    m.duration_ = milliseconds;
    m.startTangent_ = 0;
    return m;
}

double ScrollAxisMotion::decayPosition(double ms) const {
    return from_ + velocity_ * (std::exp(logRate_ * ms) - 1) / logRate_;
}

double ScrollAxisMotion::springPosition(double ms) const {
    double t = std::max(ms - springStart_, 0.0);
    double offset = springFrom_ - end_;
    return end_ +
           (offset + (springVelocity_ + kSpringOmega * offset) * t) * std::exp(-kSpringOmega * t);
}

double ScrollAxisMotion::springVelocity(double ms) const {
    double t = std::max(ms - springStart_, 0.0);
    double offset = springFrom_ - end_;
    return (springVelocity_ - kSpringOmega * (springVelocity_ + kSpringOmega * offset) * t) *
           std::exp(-kSpringOmega * t);
}

// Time (from the spring's start) after which it stays within the rest distance.
double ScrollAxisMotion::springDuration() const {
    double last = 0;
    for (double t = 0; t <= kMaxSpringMs; t += 4) {
        double ms = springStart_ + t;
        if (std::abs(springPosition(ms) - end_) >= kRestDistance ||
            std::abs(springVelocity(ms)) >= kRestVelocity) {
            last = t + 4;
        }
    }
    return std::min(last, kMaxSpringMs);
}

double ScrollAxisMotion::position(double ms) const {
    if (ms >= duration_) return end_;
    ms = std::max(ms, 0.0);
    switch (kind_) {
        case Kind::rest: return end_;
        case Kind::decay:
            return bounceAt_ >= 0 && ms >= bounceAt_ ? springPosition(ms) : decayPosition(ms);
        case Kind::spring: return springPosition(ms);
        case Kind::curve: {
            // Cubic Hermite from (from, start tangent) to (end, at rest).
            double s = ms / duration_;
            double h10 = s * s * s - 2 * s * s + s;
            double h01 = -2 * s * s * s + 3 * s * s;
            return from_ + h10 * startTangent_ + h01 * (end_ - from_);
        }
    }
    return end_;
}

double ScrollAxisMotion::velocity(double ms) const {
    if (ms >= duration_) return 0;
    ms = std::max(ms, 0.0);
    switch (kind_) {
        case Kind::rest: return 0;
        case Kind::decay:
            if (bounceAt_ >= 0 && ms >= bounceAt_) return springVelocity(ms);
            return velocity_ * std::exp(logRate_ * ms);
        case Kind::spring: return springVelocity(ms);
        case Kind::curve: {
            double s = ms / duration_;
            double d10 = 3 * s * s - 4 * s + 1;
            double d01 = -6 * s * s + 6 * s;
            return (d10 * startTangent_ + d01 * (end_ - from_)) / duration_;
        }
    }
    return 0;
}

}  // namespace ui
