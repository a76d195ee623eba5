#pragma once

// Changing the theme: the keypad and menu go, the stage fades out, the calculator is cleared and
// the controller builds the new theme; half a second after it is on the stage, the stage fades
// back in with the theme's intro, the keypad returns and normal use resumes. Loading and
// building the theme is the controller's (System::applyTheme).

#include <memory>
#include <string>

#include "app/shell/PersistentState.h"
#include "app/shell/State.h"

namespace calc {

class SwapThemeState : public State {
public:
    static constexpr double kStepDelay = 0.5;
    static constexpr double kFadeInDuration = 0.8;

    SwapThemeState(std::string targetThemeId, std::shared_ptr<PersistentState> persistentState)
        : targetThemeId(std::move(targetThemeId)), persistentState(std::move(persistentState)) {}

    void enter(System& system) override;
    void exit(System& system) override;
    std::optional<StateTransition> themeLoaded(System& system) override;

    std::string targetThemeId;
    std::shared_ptr<PersistentState> persistentState;
};

}  // namespace calc
