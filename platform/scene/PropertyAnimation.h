#pragma once

// An animation of one key path (KeyPath.h) of the object it is attached to. It computes a value
// for the current moment and blends it into what is there: replacing it (the default, weighted
// by blend-in/out and the player's blend factor) or adding to it (`isAdditive`). Quaternions
// blend along the shortest arc.

#include <string>
#include <string_view>

#include "platform/scene/Animation.h"
#include "platform/scene/KeyPath.h"

namespace scene {

class PropertyAnimation : public Animation {
public:
    // The key path as given; an unknown path makes an animation that changes nothing (logged).
    const std::string& keyPath() const { return keyPathText_; }
    const KeyPath& parsedKeyPath() const { return keyPath_; }
    void setKeyPath(std::string_view keyPath);

    // Adds the animation's value to the underlying one instead of replacing it.
    bool isAdditive = false;

protected:
    explicit PropertyAnimation(std::string_view keyPath) { setKeyPath(keyPath); }
    PropertyAnimation(const PropertyAnimation&) = default;

    // The animation's value at this moment; `base` is the value underneath (model value with
    // earlier animations applied), for animations that start or end there.
    virtual glm::vec4 valueAt(float progress, double time, const glm::vec4& base) const = 0;

    void applyProgress(float progress, double time, PresentationState& state,
                       float weight) const final;

    // Interpolation that knows about quaternions; `t` may leave 0...1 (springs overshoot).
    glm::vec4 interpolate(const glm::vec4& a, const glm::vec4& b, float t) const;

private:
    std::string keyPathText_;
    KeyPath keyPath_;
};

}  // namespace scene
