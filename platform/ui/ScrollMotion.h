#pragma once

// One axis of a scroll view's motion once the finger is gone, as a pure function of the
// milliseconds since it started: plain deceleration (bouncing off an edge it runs into), a
// curve that lands exactly on a chosen offset, a spring back to an edge, or a timed
// ease-in-out. Positions are content offsets in points, velocities points per millisecond.
// Nothing here reads a clock; the scroll view samples it from the run loop's time, so motion
// is the same whatever the frame rate.

namespace ui {

class ScrollAxisMotion {
public:
    // The platform's "normal" deceleration: the velocity keeps this fraction each millisecond.
    static constexpr double kNormalDecelerationRate = 0.998;

    // Already at rest at `position`.
    static ScrollAxisMotion rest(double position);
    // Where plain deceleration from `velocity` comes to rest, ignoring edges.
    static double naturalEnd(double from, double velocity, double rate = kNormalDecelerationRate);
    // Plain deceleration within [min, max]; running into an edge, it bounces back to it.
    static ScrollAxisMotion decelerate(double from, double velocity, double min, double max,
                                       double rate = kNormalDecelerationRate);
    // A decelerating curve from `from` to exactly `target`, starting with `velocity` where
    // that heads towards the target (so a snap continues the finger's motion).
    static ScrollAxisMotion land(double from, double velocity, double target);
    // A critically damped spring from `from` (with `velocity`) to `target`.
    static ScrollAxisMotion spring(double from, double velocity, double target);
    // Ease in and out from `from` to `to` over `milliseconds`.
    static ScrollAxisMotion timed(double from, double to, double milliseconds);

    double position(double ms) const;
    double velocity(double ms) const;
    bool isFinished(double ms) const { return ms >= duration_; }
    // Where it comes to rest.
    double end() const { return end_; }
    double duration() const { return duration_; }

private:
    enum class Kind { rest, decay, curve, spring };

    // Deceleration (decay), and the spring that may follow it when it meets an edge.
    double decayPosition(double ms) const;
    double springPosition(double ms) const;
    double springVelocity(double ms) const;
    double springDuration() const;

    Kind kind_ = Kind::rest;
    double from_ = 0;
    double velocity_ = 0;
    double end_ = 0;
    double duration_ = 0;
    // decay: its log rate; when it meets an edge, the time it does (then a spring follows).
    double logRate_ = 0;
    double bounceAt_ = -1;
    // curve: the start tangent in points per unit of normalised time.
    double startTangent_ = 0;
    // spring: where and how it started (for a bounce: at the edge, with the decay's speed).
    double springFrom_ = 0;
    double springVelocity_ = 0;
    double springStart_ = 0;
};

}  // namespace ui
