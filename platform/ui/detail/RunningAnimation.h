#pragma once

// Internal records of animations running on a view, and the completion shared by the
// animations one View::animate call made. Used by View and its animation code only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FrameDemand.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AnimatableProperty.h"
#include "platform/ui/LayerAnimation.h"

namespace ui::detail {

// Calls its block once, when the last of its animations has ended: true only when every one
// ran to its end. Blocks of interrupted animations run on a later turn of the run loop.
class AnimationCompletion {
public:
    explicit AnimationCompletion(std::function<void(bool)> block) : block_(std::move(block)) {}
    void add() { ++pending_; }
    void end(bool finished, bool deferred);
    // For an animation call that animated nothing: completes on the next turn with true.
    void completeEmpty();

private:
    void fire(bool finished, bool deferred);

    std::function<void(bool)> block_;
    int pending_ = 0;
    bool allFinished_ = true;
    bool fired_ = false;
};

struct RunningAnimation {
    std::uint64_t id = 0;
    // Empty for the animations View::animate makes; those are never replaced by key.
    std::string key;
    LayerAnimation animation;
    KeyPathBinding binding;
    // Run-loop time at which the animation starts (after its delay).
    double beginTime = 0;
    bool blocksInteraction = false;
    bool fromViewAnimation = false;
    bool ended = false;
    std::shared_ptr<AnimationCompletion> completion;
    core::WorkItemPtr endWork;
    // Held until the animation ends or is dropped: hosts draw every frame meanwhile.
    core::FrameDemand demand;
};

}  // namespace ui::detail
