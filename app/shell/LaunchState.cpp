/*
 * Logs its entry and exit, and once the theme has loaded starts the stage animation, queues the
 * keypad and switches to normal use.
 */
#include "app/shell/LaunchState.h"

#include "app/AppLog.h"
#include "app/shell/DefaultState.h"
#include "app/shell/System.h"
#include "platform/core/RunLoop.h"

namespace calc {

void LaunchState::enter(System& /*system*/) {
    applog::state().notice("Entering LaunchState");
}

void LaunchState::exit(System& system) {
    applog::state().notice("Exiting LaunchState");
    system.removeLaunchView();
}

std::optional<StateTransition> LaunchState::themeLoaded(System& system) {
    system.animateInPrimaryView("intro", kFadeInDuration);
    std::weak_ptr<System> weakSystem = system.weakSystem();
    // The delay outlasts this state, so the callback captures only a weak System and nothing of
    // the state.
    core::RunLoop::main().asyncAfter(kKeypadDelay, [weakSystem] {
        if (auto target = weakSystem.lock()) target->showKeypadAndMenu();
    });
    // Applied here directly, so no transition is returned.
    system.applyTransition(StateTransition{std::make_shared<DefaultState>(persistentState)});
    return std::nullopt;
}

}  // namespace calc
