#pragma once

// Plays one animation on its own clock (the run loop's time, scaled by `speed`) and says how
// strongly it applies (`blendFactor`). One player may be attached to several objects under a
// key each; they all show the same moment of the same animation. The player notices its
// animation's end on the run loop, detaches itself from its objects when the animation is
// removed on completion, and tells the animation's `onCompletion`.

#include <memory>
#include <vector>

#include "platform/core/FrameDemand.h"
#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Animation.h"

namespace scene {

class PresentationState;
class AnimationPlayer;
using AnimationPlayerPtr = std::shared_ptr<AnimationPlayer>;

namespace detail {
class AnimationTable;
}

class AnimationPlayer : public std::enable_shared_from_this<AnimationPlayer> {
public:
    // A stopped player for `animation` (shared, not copied: changes to it show).
    static AnimationPlayerPtr make(AnimationPtr animation);
    AnimationPlayer(core::Passkey<AnimationPlayer>, AnimationPtr animation)
        : animation_(std::move(animation)) {}
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;
    ~AnimationPlayer();

    const AnimationPtr& animation() const { return animation_; }

    float speed() const { return speed_; }
    void setSpeed(float speed);
    float blendFactor() const { return blendFactor_; }
    void setBlendFactor(float factor) { blendFactor_ = factor; }

    // Starts the animation from its beginning (also after it ended or was stopped).
    void play();
    // Stops at once, or fades the contribution out over `blendOutDuration` seconds first.
    void stop(double blendOutDuration = 0);
    // A paused player keeps showing its current moment.
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // Started and neither stopped nor past its animation's end.
    bool isPlaying() const;
    // Ran to the end of its animation (finite ones only).
    bool hasEnded() const { return state_ == State::ended; }
    // The animation's time now (seconds since play, scaled by speed).
    double currentTime() const;

    // Blends the animation in at run-loop time `time`; used by the objects it is attached to.
    void contribute(double time, PresentationState& state, float weight) const;

    // A player of a copy of the animation, in the same state and at the same moment (clones).
    AnimationPlayerPtr copy() const;

private:
    friend class detail::AnimationTable;
    enum class State { stopped, playing, stopping, ended };

    double localTime(double time) const;
    void rebase(double time);
    void scheduleEnd();
    void checkEnd();
    void finish();
    void stopEarly(State next);
    void addOwner(const std::shared_ptr<detail::AnimationTable>& table);
    void removeOwner(const detail::AnimationTable* table);
    // Holds the frame demand while the animation moves on some object.
    void updateDemand();

    AnimationPtr animation_;
    float speed_ = 1;
    float blendFactor_ = 1;
    State state_ = State::stopped;
    bool paused_ = false;
    // Local time `anchorLocal_` at run-loop time `anchorTime_`.
    double anchorLocal_ = 0;
    double anchorTime_ = 0;
    double stopStart_ = 0;
    double stopDuration_ = 0;
    core::WorkItemPtr pending_;
    std::vector<std::weak_ptr<detail::AnimationTable>> owners_;
    core::FrameDemand demand_;
};

}  // namespace scene
