#pragma once

// The controller's side of the state contracts: which state is current, delivering each input
// to it with the System, and applying transitions (exit the old state, make the new one current,
// enter it). The controller owns one and forwards System::applyTransition to it. A transition
// applied while a handler runs takes effect at once; the handler's own answer is applied after
// it returns. Inputs that arrive before the first state are dropped.

#include <functional>
#include <memory>
#include <optional>

#include "app/shell/State.h"
#include "app/shell/StateTransition.h"
#include "app/shell/System.h"

namespace calc {

class StateMachine {
public:
    using Handler = std::function<std::optional<StateTransition>(Event& state, System& system)>;

    // system is not owned; it outlives the machine (the controller owns both).
    explicit StateMachine(System& system) : system_(system) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    const std::shared_ptr<State>& current() const { return current_; }

    // No transition: nothing happens (nor for one without a target, which is logged). Otherwise the
    // current state (if any) exits, the target becomes current and enters.
    void applyTransition(std::optional<StateTransition> transition);

    // Calls handler on the current state and applies its answer. False (and nothing happens)
    // when there is no current state yet.
    bool deliver(const Handler& handler);

    bool deliverTapped(const ui::TapGestureRecognizer& gesture);
    bool deliverPanBegan(const ui::PanGestureRecognizer& gesture);
    bool deliverPanChanged(const ui::PanGestureRecognizer& gesture);
    bool deliverPanEnded(const ui::PanGestureRecognizer& gesture);
    bool deliverLongPressed(const ui::LongPressGestureRecognizer& gesture);
    bool deliverThemeLoaded();
    bool deliverWillEnterForeground();
    bool deliverEqualsPressed();
    bool deliverNumberEdited();
    bool deliverKeyPressed();

private:
    System& system_;
    std::shared_ptr<State> current_;
};

}  // namespace calc
