/*
 * Runs the introduction and then hands over to normal use. When a theme has loaded, the intro view
 * is presented full screen and drives the rest through two callbacks: one brings in the primary
 * view and types the demo digits behind a hidden readout, the other dismisses the intro and starts
 * a coroutine that deletes digits step by step. The last step reveals the readout, keypad and menu
 * and moves to DefaultState.
 */
#include "app/shell/FirstRunState.h"

#include "app/AppLog.h"
#include "app/shell/DefaultState.h"
#include "app/shell/System.h"
#include "platform/ui/ViewController.h"

namespace calc {

void FirstRunState::enter(System& /*system*/) {
    applog::state().notice("FirstRunState::entering");
}

void FirstRunState::exit(System& /*system*/) {
    applog::state().notice("FirstRunState::exiting");
}

std::optional<StateTransition> FirstRunState::themeLoaded(System& system) {
    launchSequence_ = LaunchSequenceView::make(viewController, sounds);
    // The view lives in the presented controller; its callbacks hold the state weakly.
    std::weak_ptr<FirstRunState> weakSelf =
        std::static_pointer_cast<FirstRunState>(shared_from_this());
    std::weak_ptr<System> weakSystem = system.weakSystem();
    // Both callbacks are set before start(), so the sequence cannot reach a point with no handler
    // in place. If the state or the System is gone, they do nothing.
    launchSequence_->onFadeInPrimary = [weakSelf, weakSystem] {
        auto self = weakSelf.lock();
        auto target = weakSystem.lock();
        if (self && target) self->fadeInPrimary(*target);
    };
    launchSequence_->onEndSequence = [weakSelf, weakSystem] {
        auto self = weakSelf.lock();
        auto target = weakSystem.lock();
        if (self && target) self->endSequence(*target);
    };
    launchSequence_->start();

    auto controller = std::make_shared<ui::ViewController>();
    controller->setView(launchSequence_);
    controller->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
    controller->isModalInPresentation = true;
    if (auto host = system.hostViewController()) host->present(controller, true);
    system.removeLaunchView();
    return std::nullopt;
}

void FirstRunState::fadeInPrimary(System& system) {
    system.animateInPrimaryView("firstRunSpinInfinite", kSpinFadeInDuration);
    // The digits are entered before the readout is hidden; it comes back in the last
    // deletionStep().
    for (int digit : kDemoDigits)
        system.enterDigit(digit);
    system.hideReadout();
}

void FirstRunState::endSequence(System& system) {
    if (auto host = system.hostViewController()) host->dismiss(true);
    system.playThemeAnimation("firstRunComplete");
    // The count must be set before the coroutine is created, because its loop tests it first.
    remainingDeletions_ = kDeletionSteps;
    deletion_ = deleteDemoDigits(std::static_pointer_cast<FirstRunState>(shared_from_this()),
                                 system.weakSystem());
}

// Holds the state until the last step, as a scheduled block would.
core::Task FirstRunState::deleteDemoDigits(std::shared_ptr<FirstRunState> state,
                                           std::weak_ptr<System> weakSystem) {
    while (state->remainingDeletions_ >= 1) {
        // The wait comes before each deletion, the first included, and the System is looked up
        // again afterwards because it may have gone meanwhile.
        co_await core::delay(kDeletionInterval);
        auto system = weakSystem.lock();
        if (!system) co_return;
        state->deletionStep(*system);
    }
}

// With 2 deletions left, one call deletes and returns false; the next brings the count to 0, goes
// on to the finale and returns true, which also ends the coroutine's loop.
bool FirstRunState::deletionStep(System& system) {
    system.deleteLast();
    system.playNumberSound();
    generator.impactOccurred();
    generator.prepare();
    --remainingDeletions_;
    if (remainingDeletions_ > 0) return false;
    system.playThemeAnimation("equals");
    system.playEqualsSound();
    system.showReadout();
    system.showKeypadAndMenu();
    // The transition comes last, after the interface is shown. The coroutine's own pointer keeps
    // this state alive while it is being replaced.
    system.applyTransition(StateTransition{std::make_shared<DefaultState>(persistentState)});
    return true;
}

}  // namespace calc
