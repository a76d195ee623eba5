#pragma once

// Several animations on one timeline: the group's timing (delay, repeats, auto-reverse, blend,
// fills) applies to all of them, and each child runs on the group's time within one pass.
// glTF animations that move several properties of a node become groups.

#include <vector>

#include "platform/core/Passkey.h"
#include "platform/scene/Animation.h"

namespace scene {

class AnimationGroup : public Animation {
public:
    // A group as long as its longest finite child.
    static std::shared_ptr<AnimationGroup> make(std::vector<AnimationPtr> animations);
    AnimationPtr copy() const override;
    explicit AnimationGroup(core::Passkey<AnimationGroup>) {}
    AnimationGroup(core::Passkey<AnimationGroup>, const AnimationGroup& other)
        : AnimationGroup(other) {}

    std::vector<AnimationPtr> animations;

protected:
    AnimationGroup(const AnimationGroup&) = default;

    void applyProgress(float progress, double time, PresentationState& state,
                       float weight) const override;
};

}  // namespace scene
