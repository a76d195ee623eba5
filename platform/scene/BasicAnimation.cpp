/*
 * Resolves the start and end values from whichever of from, to and by are set, then interpolates
 * between them by the curve.
 */
#include "platform/scene/BasicAnimation.h"

namespace scene {

glm::vec4 BasicAnimation::combine(const glm::vec4& a, const glm::vec4& b, float sign) const {
    if (parsedKeyPath().isQuaternion()) {
        glm::quat q = unpackQuat(b);
        // Composes on the right, so subtracting undoes adding: (to * inverse(by)) * by gives to
        // again.
        return packQuat(unpackQuat(a) * (sign > 0 ? q : glm::inverse(q)));
    }
    return a + b * sign;
}

glm::vec4 BasicAnimation::valueAt(float progress, double time, const glm::vec4& base) const {
    glm::vec4 start, end;
    // The order of the cases matters: when all three are set, by is ignored.
    if (from && to) {
        start = packValue(*from);
        end = packValue(*to);
    } else if (from && by) {
        start = packValue(*from);
        end = combine(start, packValue(*by), 1);
    } else if (to && by) {
        end = packValue(*to);
        // For plain values, to 10 and by 4 start at 6.
        start = combine(end, packValue(*by), -1);
    } else if (to) {
        start = base;
        end = packValue(*to);
    } else if (by) {
        start = base;
        end = combine(base, packValue(*by), 1);
    } else if (from) {
        start = packValue(*from);
        end = base;
    } else {
        return base;
    }
    return interpolate(start, end, curve(progress, time));
}

}  // namespace scene
