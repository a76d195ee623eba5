#pragma once

// The very first launch: the intro (LaunchSequenceView) is presented full screen; when its text
// appears the stage fades in with the endless first-run spin while the calculator types 12345
// behind a hidden readout, and when the intro ends the five digits are deleted one by one, half
// a second apart, before normal use begins. The intro view and its timing are the launch
// sequence's; this state only reacts to its two callbacks.

#include <memory>

#include "app/shell/LaunchSequenceView.h"
#include "app/shell/PersistentState.h"
#include "app/shell/Sounds.h"
#include "app/shell/State.h"
#include "platform/core/FeedbackGenerators.h"
#include "platform/core/RunLoop.h"

namespace ui {
class ViewController;
}

namespace calc {

class FirstRunState : public State {
public:
    static constexpr double kSpinFadeInDuration = 4.0;
    static constexpr double kDeletionInterval = 0.5;
    // The digits typed while the intro shows, deleted again afterwards.
    static constexpr int kDemoDigits[] = {1, 2, 3, 4, 5};
    static constexpr int kDeletionSteps = 5;

    FirstRunState(std::weak_ptr<ui::ViewController> viewController, std::shared_ptr<Sounds> sounds,
                  std::shared_ptr<PersistentState> persistentState)
        : viewController(std::move(viewController)),
          sounds(std::move(sounds)),
          persistentState(std::move(persistentState)) {}

    void enter(System& system) override;
    void exit(System& system) override;
    std::optional<StateTransition> themeLoaded(System& system) override;

    // The intro's two moments; public so that tests can play them without the video.
    void fadeInPrimary(System& system);
    void endSequence(System& system);

    std::weak_ptr<ui::ViewController> viewController;
    std::shared_ptr<Sounds> sounds;
    core::ImpactFeedbackGenerator generator{core::ImpactStyle::medium};
    std::shared_ptr<PersistentState> persistentState;

    const std::shared_ptr<LaunchSequenceView>& launchSequence() const { return launchSequence_; }
    // Deletion steps still to come after the intro ended.
    int remainingDeletions() const { return remainingDeletions_; }

private:
    static core::Task deleteDemoDigits(std::shared_ptr<FirstRunState> state,
                                       std::weak_ptr<System> weakSystem);
    // One deletion step; true after the last, when normal use has begun.
    bool deletionStep(System& system);

    std::shared_ptr<LaunchSequenceView> launchSequence_;
    int remainingDeletions_ = 0;
    core::Task deletion_;
};

}  // namespace calc
