/*
 * Turns the text names of animatable properties into small KeyPath values and packs typed
 * animation values into glm::vec4. parseKeyPath walks a fixed table and asks componentIndex about
 * whatever follows a matched name and its dot. packValue stands apart and shares no state with the
 * parsing.
 */
#include "platform/scene/KeyPath.h"

#include <array>

namespace scene {

namespace {

struct Entry {
    std::string_view name;
    AnimatedProperty property;
    bool hasComponents;
};

constexpr std::array kKeyPaths{
    Entry{"position", AnimatedProperty::position, true},
    Entry{"scale", AnimatedProperty::scale, true},
    Entry{"eulerAngles", AnimatedProperty::eulerAngles, true},
    Entry{"orientation", AnimatedProperty::orientation, false},
    Entry{"opacity", AnimatedProperty::opacity, false},
    Entry{"intensity", AnimatedProperty::intensity, false},
    Entry{"color", AnimatedProperty::color, true},
    Entry{"contents", AnimatedProperty::contents, true},
    Entry{"baseColor", AnimatedProperty::baseColor, true},
    Entry{"emissive", AnimatedProperty::emissive, true},
    Entry{"metallic", AnimatedProperty::metallic, false},
    Entry{"roughness", AnimatedProperty::roughness, false},
    Entry{"multiply.contents", AnimatedProperty::multiplyContents, true},
    Entry{"multiply.intensity", AnimatedProperty::multiplyIntensity, false},
    Entry{"particleColor", AnimatedProperty::particleColor, true},
};

// Axis and colour letters share indices, so "color.x" and "color.r" parse alike.
std::optional<std::int8_t> componentIndex(std::string_view name) {
    if (name == "x" || name == "r") return 0;
    if (name == "y" || name == "g") return 1;
    if (name == "z" || name == "b") return 2;
    if (name == "w" || name == "a") return 3;
    return std::nullopt;
}

}  // namespace

std::optional<KeyPath> parseKeyPath(std::string_view path) {
    for (const auto& entry : kKeyPaths) {
        if (path == entry.name) return KeyPath{entry.property, -1};
        // Past this check the path has at least one character after the dot, so the index and
        // substr below stay in range.
        if (!entry.hasComponents || path.size() <= entry.name.size() + 1) continue;
        if (path.substr(0, entry.name.size()) != entry.name || path[entry.name.size()] != '.') {
            continue;
        }
        // For "position.x" the name has 8 characters, the dot sits at index 8 and substr(9) leaves
        // "x", component 0. An unknown suffix only moves on to the next entry.
        if (auto component = componentIndex(path.substr(entry.name.size() + 1))) {
            return KeyPath{entry.property, *component};
        }
    }
    return std::nullopt;
}

glm::vec4 packValue(const AnimationValue& value) {
    // Unused slots are zero. A variant alternative that no overload accepts fails to compile.
    struct Packer {
        glm::vec4 operator()(float v) const { return {v, 0, 0, 0}; }
        glm::vec4 operator()(const glm::vec2& v) const { return {v, 0, 0}; }
        glm::vec4 operator()(const glm::vec3& v) const { return {v, 0}; }
        glm::vec4 operator()(const glm::vec4& v) const { return v; }
        glm::vec4 operator()(const glm::quat& q) const { return packQuat(q); }
    };
    return std::visit(Packer{}, value);
}

}  // namespace scene
