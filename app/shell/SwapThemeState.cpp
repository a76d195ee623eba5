#include "app/shell/SwapThemeState.h"

#include "app/AppLog.h"
#include "app/shell/DefaultState.h"
#include "app/shell/System.h"
#include "platform/core/RunLoop.h"

namespace calc {

void SwapThemeState::enter(System& system) {
    applog::state().notice("Entering SwapThemeState");
    system.hideKeypadAndMenu();
    system.animateOutPrimaryView();
    // The block keeps the state alive until it runs, even if another state took over meanwhile.
    auto self = std::static_pointer_cast<SwapThemeState>(shared_from_this());
    std::weak_ptr<System> weakSystem = system.weakSystem();
    core::RunLoop::main().asyncAfter(kStepDelay, [self, weakSystem] {
        auto target = weakSystem.lock();
        if (!target) return;
        target->clearCalculator();
        // The controller's post-load step delivers themeLoaded once; a second delivery from
        // this completion would start the intro twice and enter two default states in a row,
        // so the completion does nothing.
        target->applyTheme(self->targetThemeId, {});
    });
}

void SwapThemeState::exit(System& /*system*/) {
    applog::state().notice("Exiting SwapThemeState");
}

std::optional<StateTransition> SwapThemeState::themeLoaded(System& system) {
    auto persistent = persistentState;
    std::weak_ptr<System> weakSystem = system.weakSystem();
    core::RunLoop::main().asyncAfter(kStepDelay, [persistent, weakSystem] {
        auto target = weakSystem.lock();
        if (!target) return;
        target->animateInPrimaryView("intro", kFadeInDuration);
        target->showKeypadAndMenu();
        target->applyTransition(StateTransition{std::make_shared<DefaultState>(persistent)});
    });
    return std::nullopt;
}

}  // namespace calc
