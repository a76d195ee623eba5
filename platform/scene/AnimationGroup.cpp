/*
 * Builds groups, deep-copies them with their children, and evaluates them by handing the group's
 * time within a pass to each child as that child's own player time.
 */
#include "platform/scene/AnimationGroup.h"

#include <cmath>

namespace scene {

std::shared_ptr<AnimationGroup> AnimationGroup::make(std::vector<AnimationPtr> animations) {
    auto group = std::make_shared<AnimationGroup>(core::Passkey<AnimationGroup>{});
    double longest = 0;
    for (const auto& a : animations) {
        // Endless children are left out: 2 s, 3 s and endless give 3 s, and with no finite child
        // the duration stays 0.
        if (a && std::isfinite(a->totalDuration())) longest = std::max(longest, a->totalDuration());
    }
    group->duration = longest;
    group->animations = std::move(animations);
    return group;
}

AnimationPtr AnimationGroup::copy() const {
    auto group = std::make_shared<AnimationGroup>(core::Passkey<AnimationGroup>{}, *this);
    for (auto& a : group->animations) {
        if (a) a = a->copy();
    }
    return group;
}

void AnimationGroup::applyProgress(float progress, double time, PresentationState& state,
                                   float weight) const {
    (void)progress;
    for (const auto& a : animations) {
        if (a) a->apply(time, state, weight);
    }
}

}  // namespace scene
