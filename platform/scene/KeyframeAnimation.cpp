/*
 * Evaluates an animation from timed keys: valueAt finds the two keys around the time, works out
 * how far between them it lies and blends their packed values. Times outside the keys hold the
 * nearest end value.
 */
#include "platform/scene/KeyframeAnimation.h"

#include <algorithm>

namespace scene {

void KeyframeAnimation::setValues(const std::vector<AnimationValue>& keyValues) {
    values.clear();
    values.reserve(keyValues.size());
    for (const auto& v : keyValues)
        values.push_back(packValue(v));
}

// Two cubic-spline keys need 6 values. An animation without keys is malformed, and valueAt then
// returns the base unchanged.
bool KeyframeAnimation::isWellFormed() const {
    std::size_t perKey = interpolation == Interpolation::cubicSpline ? 3 : 1;
    return !keyTimes.empty() && values.size() == keyTimes.size() * perKey;
}

glm::vec4 KeyframeAnimation::keyValue(std::size_t key) const {
    return interpolation == Interpolation::cubicSpline ? values[key * 3 + 1] : values[key];
}

glm::vec4 KeyframeAnimation::valueAt(float progress, double time, const glm::vec4& base) const {
    (void)progress;
    if (!isWellFormed()) return base;
    float t = static_cast<float>(time);
    std::size_t count = keyTimes.size();
    if (count == 1 || t <= keyTimes.front()) return keyValue(0);
    if (t >= keyTimes.back()) return keyValue(count - 1);
    // The first key after t; keys are ascending, so the one before it starts the segment.
    auto next = std::upper_bound(keyTimes.begin(), keyTimes.end(), t);
    // The end checks above leave t strictly inside the keys, so k1 is at least 1 and below count.
    // With keys 0, 1 and 3 and t = 1.5, k1 is 2, k0 is 1 and s is 0.25.
    std::size_t k1 = static_cast<std::size_t>(next - keyTimes.begin());
    std::size_t k0 = k1 - 1;
    float span = keyTimes[k1] - keyTimes[k0];
    float s = span > 0 ? (t - keyTimes[k0]) / span : 1.0f;

    switch (interpolation) {
        case Interpolation::step: return keyValue(k0);
        case Interpolation::linear: return interpolate(keyValue(k0), keyValue(k1), s);
        case Interpolation::cubicSpline: {
            // Cubic Hermite weights, 0.5, 0.125, 0.5 and -0.125 at s = 0.5. Tangents are per
            // second, hence the factor span.
            float s2 = s * s, s3 = s2 * s;
            glm::vec4 v0 = values[k0 * 3 + 1], out0 = values[k0 * 3 + 2];
            glm::vec4 v1 = values[k1 * 3 + 1], in1 = values[k1 * 3];
            glm::vec4 v = (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * span * out0 +
                          (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * span * in1;
            // Blending component by component does not keep unit length.
            if (parsedKeyPath().isQuaternion()) v = packQuat(glm::normalize(unpackQuat(v)));
            return v;
        }
    }
    return base;
}

}  // namespace scene
