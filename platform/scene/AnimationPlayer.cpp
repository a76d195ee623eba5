/*
 * Maps run-loop time to an animation's local time and moves a player between stopped, playing,
 * stopping and ended. Local time is a line through an anchor, so a change of speed or pause first
 * moves the anchor to now, then reschedules the end and refreshes the frame demand. One pending
 * work item serves as either the end check or the end of a fade-out. Owning tables are held
 * weakly.
 */
#include "platform/scene/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Animatable.h"

namespace scene {

namespace {

double now() {
    return core::RunLoop::main().now();
}

void fireCompletion(const AnimationPtr& animation, bool finished, bool later) {
    if (!animation || !animation->onCompletion) return;
    if (!later) {
        animation->onCompletion(finished);
        return;
    }
    // The queued item holds its own copy of the callback, so it can still run after the animation
    // and its player are gone.
    core::RunLoop::main().async(
        [callback = animation->onCompletion, finished] { callback(finished); });
}

}  // namespace

AnimationPlayerPtr AnimationPlayer::make(AnimationPtr animation) {
    return std::make_shared<AnimationPlayer>(core::Passkey<AnimationPlayer>{},
                                             std::move(animation));
}

AnimationPlayer::~AnimationPlayer() {
    if (pending_) pending_->cancel();
    // Dropped while playing (its objects went away): the animation did not finish.
    if (state_ == State::playing || state_ == State::stopping) {
        fireCompletion(animation_, false, true);
    }
}

double AnimationPlayer::localTime(double time) const {
    if (paused_ || state_ == State::stopped) return anchorLocal_;
    // An anchor of 2 s at run-loop time 10 with speed 0.5 gives 3 s at time 12.
    return anchorLocal_ + (time - anchorTime_) * speed_;
}

void AnimationPlayer::rebase(double time) {
    anchorLocal_ = localTime(time);
    anchorTime_ = time;
}

double AnimationPlayer::currentTime() const {
    return localTime(now());
}

void AnimationPlayer::setSpeed(float speed) {
    // Must run while the old speed is still set, so that only time from now on is scaled by the
    // new one.
    rebase(now());
    speed_ = speed;
    scheduleEnd();
    updateDemand();
}

void AnimationPlayer::setPaused(bool paused) {
    if (paused == paused_) return;
    rebase(now());
    paused_ = paused;
    scheduleEnd();
    updateDemand();
}

void AnimationPlayer::play() {
    anchorLocal_ = 0;
    anchorTime_ = now();
    paused_ = false;
    state_ = State::playing;
    scheduleEnd();
    updateDemand();
}

void AnimationPlayer::stop(double blendOutDuration) {
    if (state_ == State::stopped) return;
    if (blendOutDuration > 0 && state_ != State::ended) {
        rebase(now());
        stopStart_ = now();
        stopDuration_ = blendOutDuration;
        stopEarly(State::stopping);
        return;
    }
    stopEarly(State::stopped);
}

void AnimationPlayer::stopEarly(State next) {
    bool wasPlaying = state_ == State::playing;
    // Needed before the state changes: once stopped, localTime() returns the old anchor instead of
    // the moment reached.
    if (next == State::stopped) anchorLocal_ = localTime(now());
    state_ = next;
    if (pending_) pending_->cancel();
    pending_.reset();
    if (next == State::stopping) {
        std::weak_ptr<AnimationPlayer> weak = weak_from_this();
        pending_ = core::RunLoop::main().asyncAfter(stopDuration_, [weak] {
            // The state check leaves alone a player that was started again or stopped outright
            // during the fade.
            if (auto self = weak.lock(); self && self->state_ == State::stopping) {
                self->anchorLocal_ = self->localTime(now());
                self->state_ = State::stopped;
                self->updateDemand();
            }
        });
    }
    updateDemand();
    if (wasPlaying) fireCompletion(animation_, false, true);
}

bool AnimationPlayer::isPlaying() const {
    if (state_ != State::playing || !animation_) return state_ == State::playing;
    return localTime(now()) < animation_->totalDuration();
}

void AnimationPlayer::scheduleEnd() {
    if (pending_) pending_->cancel();
    pending_.reset();
    if (state_ != State::playing || paused_ || !(speed_ > 0) || !animation_) return;
    double total = animation_->totalDuration();
    if (!std::isfinite(total)) return;
    // With 4 s in total, 1 s played and speed 2, the check is due in 1.5 s.
    double remaining = std::max((total - localTime(now())) / speed_, 0.0);
    std::weak_ptr<AnimationPlayer> weak = weak_from_this();
    pending_ = core::RunLoop::main().asyncAfter(remaining, [weak] {
        if (auto self = weak.lock()) self->checkEnd();
    });
}

void AnimationPlayer::checkEnd() {
    pending_.reset();
    if (state_ != State::playing || !animation_) return;
    double total = animation_->totalDuration();
    // The tolerance, relative for totals above 1 s, accepts a local time that rounding left just
    // short of the end. A larger gap, such as after the duration grew, schedules another check.
    if (localTime(now()) >= total - 1e-9 * std::max(1.0, total)) {
        finish();
    } else {
        scheduleEnd();
    }
}

void AnimationPlayer::finish() {
    // Set before the owners let go, so that removeOwner(), finding the list empty, does not treat
    // this as an early stop and report false.
    state_ = State::ended;
    updateDemand();
    // Keep this player alive while its objects let go of it.
    auto self = shared_from_this();
    if (animation_->isRemovedOnCompletion) {
        // A copy, because removeOwner() erases from owners_ and would invalidate a loop running
        // over the member itself.
        auto owners = owners_;
        for (const auto& weak : owners) {
            if (auto table = weak.lock()) table->removePlayer(this);
        }
    }
    fireCompletion(animation_, true, false);
}

void AnimationPlayer::contribute(double time, PresentationState& state, float weight) const {
    if (!animation_ || state_ == State::stopped) return;
    double local = localTime(time);
    if (state_ == State::stopping) {
        // Half a second into a 2 s fade the weight is multiplied by 0.75.
        weight *=
            static_cast<float>(std::clamp(1.0 - (time - stopStart_) / stopDuration_, 0.0, 1.0));
    }
    // A frame can be evaluated past the end before checkEnd() has run; this keeps the animation
    // from showing in that gap.
    if (animation_->isRemovedOnCompletion && local >= animation_->totalDuration()) return;
    animation_->apply(local, state, weight * blendFactor_);
}

AnimationPlayerPtr AnimationPlayer::copy() const {
    auto player = make(animation_ ? animation_->copy() : nullptr);
    player->speed_ = speed_;
    player->blendFactor_ = blendFactor_;
    // A player fading out is copied as stopped: the copy has nothing left to show.
    player->state_ = state_ == State::stopping ? State::stopped : state_;
    player->paused_ = paused_;
    player->anchorLocal_ = anchorLocal_;
    player->anchorTime_ = anchorTime_;
    // Comes last because it reads the state, pause flag, speed and anchor copied above.
    player->scheduleEnd();
    return player;
}

void AnimationPlayer::addOwner(const std::shared_ptr<detail::AnimationTable>& table) {
    owners_.push_back(table);
    updateDemand();
}

void AnimationPlayer::removeOwner(const detail::AnimationTable* table) {
    std::erase_if(owners_, [&](const std::weak_ptr<detail::AnimationTable>& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == table;
    });
    // Nobody shows it any more: it stops (and says so) unless it already ended.
    if (owners_.empty() && (state_ == State::playing || state_ == State::stopping)) {
        stopEarly(State::stopped);
    }
    updateDemand();
}

void AnimationPlayer::updateDemand() {
    // A fade-out needs frames even while paused, since its weight follows run-loop time, not local
    // time.
    bool moves = state_ == State::stopping || (state_ == State::playing && !paused_ && speed_ != 0);
    bool isShown = std::any_of(owners_.begin(), owners_.end(),
                               [](const auto& owner) { return !owner.expired(); });
    demand_.set(moves && isShown);
}

}  // namespace scene
