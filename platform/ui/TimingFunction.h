#pragma once

// How an animation's progress follows time: cubic Bézier curves (linear, ease in, ease out,
// ease in-out, or custom control points) and damped springs. A curve maps normalised time to
// normalised progress; a spring evaluates the physical motion of a unit step in seconds, so it
// may overshoot 1. Animations own one each; nothing here reads a clock.

namespace ui {

enum class AnimationCurve { linear, easeIn, easeOut, easeInOut };

// A damped harmonic oscillator moving from 0 to 1.
struct SpringParameters {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    // Units of the whole distance per second.
    double initialVelocity = 0;

    // A damping ratio (1 = critically damped) and a response (seconds of one undamped period).
    static SpringParameters fromDampingRatio(double dampingRatio, double response,
                                             double initialVelocity = 0);
    double dampingRatio() const;
    // Displacement at t seconds (0 at t = 0, settling at 1).
    double value(double t) const;
    // Seconds until the motion stays within 0.001 of the target.
    double settlingDuration() const;
};

// The spring that a view spring animation uses: it settles within `duration` with the given
// damping ratio; `initialVelocity` is in units of the whole distance per second.
SpringParameters springForDuration(double duration, double dampingRatio, double initialVelocity);

class TimingFunction {
public:
    TimingFunction() = default;  // linear
    static TimingFunction curve(AnimationCurve curve);
    static TimingFunction bezier(double x1, double y1, double x2, double y2);
    static TimingFunction spring(const SpringParameters& spring);

    bool isSpring() const { return isSpring_; }
    const SpringParameters& springParameters() const { return spring_; }

    // Progress for normalised time t in 0...1 of an animation lasting `duration` seconds.
    double evaluate(double t, double duration) const;

private:
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    bool isSpring_ = false;
    SpringParameters spring_;
};

}  // namespace ui
