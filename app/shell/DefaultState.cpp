/*
 * Handles input during normal use by passing it on: taps to the primary view, drags to the camera
 * controller, and key events to the tutorial if there is one. Its handlers answer no transition.
 * enter() builds the edit menu and willEnterForeground() shares its prompts; exit() takes down the
 * menu, springs the stage back and cancels the rating check. The delayed notice cannot be
 * cancelled, so it checks hasExited when it runs.
 */
#include "app/shell/DefaultState.h"

#include "app/AppLog.h"
#include "app/display/PrimaryView.h"
#include "app/shell/System.h"
#include "app/shell/Tutorial.h"
#include "keystone/AppInfo.h"
#include "keystone/AppRating.h"
#include "keystone/NotificationV2.h"
#include "platform/core/Contrast.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringTable.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace calc {

// The menu needs the primary view to attach to. If there is none yet, the menu stays null and
// longPressed() does nothing, but the prompts are still considered.
void DefaultState::enter(System& system) {
    applog::state().notice("DefaultState::Entering");
    if (!editMenuInteraction) {
        if (auto primary = system.primaryView()) {
            editMenuInteraction =
                std::make_shared<ui::EditMenuInteraction>(std::weak_ptr<ui::View>(primary));
            editMenuInteraction->titleForAction = [](ui::EditAction action) {
                if (action == ui::EditAction::copy) return core::localized(kCopyKey);
                if (action == ui::EditAction::paste) return core::localized(kPasteKey);
                return ui::EditMenuInteraction::defaultTitle(action);
            };
        }
    }
    considerPrompts(system);
}

void DefaultState::exit(System& /*system*/) {
    applog::state().notice("DefaultState::Exiting");
    if (editMenuInteraction) editMenuInteraction->dismissMenu();
    editMenuInteraction.reset();
    // This is the call panEnded() makes, so a drag still open when the state exits ends the same
    // way.
    cameraController.springBack();
    keystone::AppRating::cancelRatingCheck();
    hasExited = true;
}

void DefaultState::considerPrompts(System& system) {
    // A missing record counts as 0 sessions here, whereas checkNotifications() gives up without
    // one.
    keystone::AppRating::scheduleRatingCheck(persistentState ? persistentState->sessionCount : 0,
                                             kRatingDelay);
    checkNotifications(system);
}

// Two gates come before the delay: a tutorial, if present, must have seen a number edited, and the
// session count must have reached the minimum. A count of 5 stops here and 6 goes on.
void DefaultState::checkNotifications(System& system) {
    applog::state().notice("checking for notifications");
    auto tutorial = system.tutorial();
    if (tutorial && !tutorial->hasEditedNumber()) return;
    if (!persistentState || persistentState->sessionCount < kNotificationMinimumSessions) return;

    // The block holds this state strongly, so hasExited can still be read after the state has been
    // replaced, but holds the System weakly, so a pending notice does not prolong its life.
    auto self = std::static_pointer_cast<DefaultState>(shared_from_this());
    std::weak_ptr<System> weakSystem = system.weakSystem();
    core::RunLoop::main().asyncAfter(kNotificationDelay, [self, weakSystem] {
        if (self->hasExited) return;
        auto target = weakSystem.lock();
        if (!target) return;
        target->showNotification(
            keystone::NotificationV2::lumioApp(), false, [](const std::string& /*linkId*/) {
                keystone::AppInfo::openApp(keystone::AppInfo::AppStoreId::calculator,
                                           keystone::AppInfo::AppStoreId::lumio);
            });
    });
}

std::optional<StateTransition> DefaultState::tapped(const ui::TapGestureRecognizer& gesture,
                                                    System& system) {
    if (auto primary = system.primaryView()) primary->handleTap(gesture);
    return std::nullopt;
}

// Must run before panChanged(): it gives the camera controller the content to rotate and the
// orientation the drag started from. With no primary view it leaves the earlier values alone.
std::optional<StateTransition> DefaultState::panBegan(const ui::PanGestureRecognizer& /*gesture*/,
                                                      System& system) {
    auto primary = system.primaryView();
    if (!primary) return std::nullopt;
    cameraController.rotatingContent = primary->rotatingContent();
    cameraController.initialOrientation = cameraController.rotatingContent
                                              ? cameraController.rotatingContent->orientation()
                                              : glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    system.showMenuButton(std::nullopt);
    return std::nullopt;
}

std::optional<StateTransition> DefaultState::panChanged(const ui::PanGestureRecognizer& gesture,
                                                        System& system) {
    auto primary = system.primaryView();
    ui::Point translation = gesture.translation(primary.get());
    cameraController.rotate(translation.x, translation.y);
    return std::nullopt;
}

std::optional<StateTransition> DefaultState::panEnded(const ui::PanGestureRecognizer& /*gesture*/,
                                                      System& /*system*/) {
    cameraController.springBack();
    return std::nullopt;
}

// The press location and the copy rectangle are compared in the primary view's coordinates, and a
// press outside the rectangle shows no menu.
std::optional<StateTransition> DefaultState::longPressed(
    const ui::LongPressGestureRecognizer& gesture, System& system) {
    auto primary = system.primaryView();
    if (!primary) return std::nullopt;
    ui::Point location = gesture.location(primary.get());
    ui::Rect rect = primary->copyRect();
    if (!rect.contains(location) || !editMenuInteraction) return std::nullopt;
    // A light callout over a dark stage and a dark one over a light stage: the readout's text
    // colour tells which the theme is.
    const ThemePtr& theme = primary->theme();
    // Light text implies a dark stage: white has luminance 1, above 0.5, and gets the light menu;
    // black has 0 and gets the dark one. With no theme loaded the dark menu is used.
    const bool isDarkStage =
        theme && core::relativeLuminance(theme->colors().color("readoutText").light) > 0.5f;
    // Set on every press before presenting, since the theme may have changed since the last one.
    editMenuInteraction->appearance =
        isDarkStage ? ui::EditMenuAppearance::light : ui::EditMenuAppearance::dark;
    // Above the number, pointing down at it.
    editMenuInteraction->presentEditMenu({rect.midX(), rect.minY()},
                                         ui::EditMenuArrowDirection::down);
    return std::nullopt;
}

std::optional<StateTransition> DefaultState::willEnterForeground(System& system) {
    applog::state().notice("DefaultState::willEnterForeground");
    considerPrompts(system);
    return std::nullopt;
}

// This and the two handlers below do nothing once there is no tutorial.
std::optional<StateTransition> DefaultState::equalsPressed(System& system) {
    if (auto tutorial = system.tutorial()) tutorial->equalsPressed(system);
    return std::nullopt;
}

std::optional<StateTransition> DefaultState::numberEdited(System& system) {
    if (auto tutorial = system.tutorial()) tutorial->numberEdited(system);
    return std::nullopt;
}

std::optional<StateTransition> DefaultState::keyPressed(System& system) {
    if (auto tutorial = system.tutorial()) tutorial->keyPressed(system);
    return std::nullopt;
}

}  // namespace calc
