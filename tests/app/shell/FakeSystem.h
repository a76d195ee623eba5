/*
 * Turns the calls made on a System into lines of text, so that a test can compare what happened,
 * and in which order, with a list of strings. Most overrides do no more than append their line
 * through note(). A transition goes to the StateMachine held here instead, which is built with a
 * reference back to this object. Where a caller expects an answer, it comes from a public field
 * that the test sets beforehand, or is a fixed null.
 */
#pragma once

// A System for state tests: it owns a StateMachine (so applyTransition behaves as the
// controller's) and writes every other service call into a shared journal, e.g.
// "animateInPrimaryView intro 0.5". Make it shared (std::make_shared) so that blocks the states
// schedule for later reach it.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/StateMachine.h"
#include "app/shell/System.h"
#include "keystone/NotificationV2.h"

namespace calc::test {

using Journal = std::vector<std::string>;

class FakeSystem : public System, public std::enable_shared_from_this<FakeSystem> {
public:
    // The default argument is evaluated anew for each construction, so fakes made without a
    // journal don't share one.
    explicit FakeSystem(std::shared_ptr<Journal> journal = std::make_shared<Journal>())
        : journal(std::move(journal)) {}

    std::shared_ptr<Journal> journal;
    // Built while the fake is still under construction: the journal above exists already, but the
    // fields below have no values yet.
    StateMachine machine{*this};
    // What showNotification answers.
    bool showsNotifications = true;
    // What primaryView and tutorial answer.
    std::shared_ptr<PrimaryView> primaryViewAnswer;
    std::shared_ptr<Tutorial> tutorialAnswer;

    std::shared_ptr<PrimaryView> primaryView() override {
        note("primaryView");
        return primaryViewAnswer;
    }
    // Writes no line of its own.
    void applyTransition(std::optional<StateTransition> transition) override {
        machine.applyTransition(std::move(transition));
    }
    void animateInPrimaryView(std::string_view eventName, double duration) override {
        std::ostringstream text;
        // A stream writes 0.5 as "0.5" and 1.0 as "1", where std::to_string would give "0.500000";
        // expected entries must use the short form.
        text << "animateInPrimaryView " << eventName << " " << duration;
        note(text.str());
    }
    void animateOutPrimaryView() override { note("animateOutPrimaryView"); }
    void applyTheme(std::string themeId, std::function<void()> completion) override {
        note("applyTheme " + themeId);
        // Runs before applyTheme returns, so whatever the completion journals follows directly
        // after the theme's entry. An empty function is skipped, because calling it would throw.
        if (completion) completion();
    }
    void playThemeAnimation(std::string_view eventName) override {
        note("playThemeAnimation " + std::string(eventName));
    }
    void hideKeypadAndMenu() override { note("hideKeypadAndMenu"); }
    void showKeypadAndMenu() override { note("showKeypadAndMenu"); }
    void showMenuButton(std::optional<core::Color> tint) override {
        // Records only whether a tint was given, not which colour.
        note(tint ? "showMenuButton tinted" : "showMenuButton");
    }
    void removeLaunchView() override { note("removeLaunchView"); }
    void clearCalculator() override { note("clearCalculator"); }
    void enterDigit(int digit) override { note("enterDigit " + std::to_string(digit)); }
    void deleteLast() override { note("deleteLast"); }
    void hideReadout() override { note("hideReadout"); }
    void showReadout() override { note("showReadout"); }
    void playNumberSound() override { note("playNumberSound"); }
    void playEqualsSound() override { note("playEqualsSound"); }
    void presentOverlay(std::shared_ptr<ui::View> /*view*/) override { note("presentOverlay"); }
    std::shared_ptr<Tutorial> tutorial() override {
        note("tutorial");
        return tutorialAnswer;
    }
    void setReadoutTapHint(bool isOn) override {
        note(isOn ? "setReadoutTapHint on" : "setReadoutTapHint off");
    }
    bool showNotification(const keystone::NotificationV2& notice, bool force,
                          std::function<void(const std::string&)> /*action*/) override {
        // The entry is written even when the answer is false, e.g. "showNotification x forced" for
        // id "x" with force set. The action is dropped and never runs.
        note("showNotification " + notice.id + (force ? " forced" : ""));
        return showsNotifications;
    }
    std::shared_ptr<ui::ViewController> hostViewController() override {
        note("hostViewController");
        return nullptr;
    }

    // Empty unless a shared_ptr owns the fake; on the stack, a block that locks this pointer would
    // find nothing.
    std::weak_ptr<System> weakSystem() override { return weak_from_this(); }

private:
    void note(std::string entry) { journal->push_back(std::move(entry)); }
};

}  // namespace calc::test
