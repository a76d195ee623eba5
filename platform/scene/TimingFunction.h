#pragma once

// Maps an animation's linear progress (0...1) to eased progress with a cubic Bezier curve from
// (0, 0) to (1, 1), the same curves the phone platform's named timing functions use. A value
// type; cheap to copy and to evaluate every frame.

namespace scene {

class TimingFunction {
public:
    // Linear by default.
    TimingFunction() = default;
    // A custom curve through the control points (x1, y1) and (x2, y2); x is clamped to 0...1.
    TimingFunction(float x1, float y1, float x2, float y2);

    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {0.42f, 0.0f, 1.0f, 1.0f}; }
    static TimingFunction easeOut() { return {0.0f, 0.0f, 0.58f, 1.0f}; }
    static TimingFunction easeInEaseOut() { return {0.42f, 0.0f, 0.58f, 1.0f}; }
    // The platform's default curve for implicit animations.
    static TimingFunction defaultCurve() { return {0.25f, 0.1f, 0.25f, 1.0f}; }

    bool isLinear() const { return isLinear_; }
    // Eased progress for linear progress `t` (clamped to 0...1).
    float evaluate(float t) const;

    bool operator==(const TimingFunction&) const = default;

private:
    float x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    bool isLinear_ = true;
};

}  // namespace scene
