#pragma once

// An ordinary launch: once the stored theme is on the stage it fades the stage in with the
// theme's intro, brings the keypad and menu in a moment later and hands over to normal use.
// It keeps the shared app record only to pass it on; the launch splash goes when it exits.

#include <memory>

#include "app/shell/PersistentState.h"
#include "app/shell/State.h"

namespace calc {

class LaunchState : public State {
public:
    static constexpr double kFadeInDuration = 0.5;
    static constexpr double kKeypadDelay = 0.2;

    explicit LaunchState(std::shared_ptr<PersistentState> persistentState)
        : persistentState(std::move(persistentState)) {}

    void enter(System& system) override;
    void exit(System& system) override;
    std::optional<StateTransition> themeLoaded(System& system) override;

    std::shared_ptr<PersistentState> persistentState;
};

}  // namespace calc
