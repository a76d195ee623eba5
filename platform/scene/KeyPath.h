#pragma once

// Key paths name what an animation changes. They are parsed once, when an animation is made,
// into a property and an optional component, so evaluating animations every frame compares
// small integers instead of strings. Values travel as glm::vec4: scalars in x, vectors in xyz,
// colours as rgba and quaternions as (x, y, z, w).

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scene {

// Everything an animation can change, grouped by the object that owns it.
enum class AnimatedProperty : std::uint8_t {
    // Node: "position", "scale", "eulerAngles" (each with ".x", ".y", ".z"), "orientation"
    // (a quaternion, interpolated along the shortest arc) and "opacity".
    position,
    scale,
    eulerAngles,
    orientation,
    opacity,
    // Light: "intensity" and "color".
    intensity,
    color,
    // Scene background: "contents" (its colour).
    contents,
    // Material: "baseColor", "emissive", "metallic", "roughness", "multiply.contents" (colour)
    // and "multiply.intensity".
    baseColor,
    emissive,
    metallic,
    roughness,
    multiplyContents,
    multiplyIntensity,
    // Particle system: "particleColor".
    particleColor,
    count
};

constexpr int kAnimatedPropertyCount = static_cast<int>(AnimatedProperty::count);

struct KeyPath {
    AnimatedProperty property = AnimatedProperty::count;
    // -1 for the whole value, else 0, 1, 2 (x, y, z; r, g, b) or 3 (a).
    std::int8_t component = -1;

    bool isValid() const { return property != AnimatedProperty::count; }
    // True when the animated value is a whole quaternion (interpolated with slerp).
    bool isQuaternion() const { return property == AnimatedProperty::orientation && component < 0; }
    bool operator==(const KeyPath&) const = default;
};

// Parses one of the key paths listed above; none for anything else.
std::optional<KeyPath> parseKeyPath(std::string_view path);

// A value given to an animation (from, to, by, keyframe values).
using AnimationValue = std::variant<float, glm::vec2, glm::vec3, glm::vec4, glm::quat>;

// The value as it travels inside the animation system (see the top of this file).
glm::vec4 packValue(const AnimationValue& value);
inline glm::quat unpackQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
inline glm::vec4 packQuat(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

}  // namespace scene
