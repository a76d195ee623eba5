#pragma once

// The services a state may call on the main controller: everything a state does to views,
// sounds, the calculator and the theme goes through here, so a state depends on these contracts
// only. The controller implements them; tests use a fake. All run on the UI thread and return
// at once unless said otherwise.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/StateTransition.h"
#include "platform/core/Color.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace keystone {
struct NotificationV2;
}  // namespace keystone

namespace calc {

class PrimaryView;
class Tutorial;

class System {
public:
    virtual ~System() = default;

    // The current primary 3D view, or null.
    virtual std::shared_ptr<PrimaryView> primaryView() = 0;
    // Applies a transition exactly as a handler's answer is applied; takes effect at once, also
    // inside a handler.
    virtual void applyTransition(std::optional<StateTransition> transition) = 0;
    // Fades the primary view in over `duration` seconds, then plays the theme animation event.
    virtual void animateInPrimaryView(std::string_view eventName, double duration) = 0;
    // Fades the primary view out over 0.5 s.
    virtual void animateOutPrimaryView() = 0;
    // Loads the theme, makes it current, stores and saves its id, builds a new primary view for
    // it and, once that has loaded, runs the post-load step and then completion.
    virtual void applyTheme(std::string themeId, std::function<void()> completion) = 0;
    // Plays the theme animation event of that name on the primary view.
    virtual void playThemeAnimation(std::string_view eventName) = 0;
    // Animates the keypad to its hidden pose over 0.3 s and hides the menu button.
    virtual void hideKeypadAndMenu() = 0;
    // Shows the menu button and animates the keypad back in.
    virtual void showKeypadAndMenu() = 0;
    // Re-tints the menu button (nothing: keep the tint) and fades it in.
    virtual void showMenuButton(std::optional<core::Color> tint) = 0;
    // Removes the launch splash view and forgets it.
    virtual void removeLaunchView() = 0;
    // The calculator's clear, as the keypad's clear key.
    virtual void clearCalculator() = 0;
    // The calculator's digit input (0-9); the result is ignored.
    virtual void enterDigit(int digit) = 0;
    // The calculator's delete; the result is ignored.
    virtual void deleteLast() = 0;
    virtual void hideReadout() = 0;
    virtual void showReadout() = 0;
    // One sound of the number-up group, if sound is on.
    virtual void playNumberSound() = 0;
    // One sound of the equals-up group, if sound is on.
    virtual void playEqualsSound() = 0;
    // Adds view over the whole main view at alpha 0 and fades it in over 1 s.
    virtual void presentOverlay(std::shared_ptr<ui::View> view) = 0;
    // The controller's tutorial, or null once it is finished.
    virtual std::shared_ptr<Tutorial> tutorial() = 0;
    // Shows or hides the pulsing tap hint on the readout tape.
    virtual void setReadoutTapHint(bool isOn) = 0;
    // Offers an in-app notice; force goes to its should-show test, action receives the id of the
    // tapped link. Answers whether it is shown.
    virtual bool showNotification(const keystone::NotificationV2& notice, bool force,
                                  std::function<void(const std::string& linkId)> action) = 0;
    // The view controller owning the main view, for presenting and dismissing modal screens.
    virtual std::shared_ptr<ui::ViewController> hostViewController() = 0;

    // These services as held by blocks a state schedules for later: such a block does nothing
    // once the implementer is gone. Empty when the implementer is not shared.
    virtual std::weak_ptr<System> weakSystem() { return {}; }
};

}  // namespace calc
