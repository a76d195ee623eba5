/*
 * Routes every input through deliver, which calls one handler on the current state and passes its
 * answer to applyTransition. The deliver functions for single inputs differ only in the Event
 * method they call and whether a gesture goes along. Their result tells whether a state received
 * the input, not whether a transition followed.
 */
#include "app/shell/StateMachine.h"

#include <utility>

#include "app/AppLog.h"

namespace calc {

void StateMachine::applyTransition(std::optional<StateTransition> transition) {
    if (!transition) return;
    if (!transition->targetState) {
        applog::state().error("Ignored a transition without a target state");
        return;
    }
    // Held here so that a state replaced from inside its own exit or enter stays alive until
    // that call returns.
    std::shared_ptr<State> previous = current_;
    std::shared_ptr<State> target = std::move(transition->targetState);
    if (previous) previous->exit(system_);
    // The switch sits between exit and enter: exit still sees the old state as current, while
    // enter already sees the new one. A transition applied from inside enter therefore exits the
    // state being entered, and the local target keeps that state alive meanwhile.
    current_ = target;
    if (target) target->enter(system_);
}

bool StateMachine::deliver(const Handler& handler) {
    // The state is held for the whole call: a transition inside the handler replaces current_.
    std::shared_ptr<State> state = current_;
    if (!state) return false;
    // The handler finishes before applyTransition reads current_. If the handler itself switched
    // from A to B and then answers C, it is B that exits before C enters.
    applyTransition(handler(*state, system_));
    return true;
}

bool StateMachine::deliverTapped(const ui::TapGestureRecognizer& gesture) {
    return deliver([&](Event& state, System& system) { return state.tapped(gesture, system); });
}

bool StateMachine::deliverPanBegan(const ui::PanGestureRecognizer& gesture) {
    return deliver([&](Event& state, System& system) { return state.panBegan(gesture, system); });
}

bool StateMachine::deliverPanChanged(const ui::PanGestureRecognizer& gesture) {
    return deliver([&](Event& state, System& system) { return state.panChanged(gesture, system); });
}

bool StateMachine::deliverPanEnded(const ui::PanGestureRecognizer& gesture) {
    return deliver([&](Event& state, System& system) { return state.panEnded(gesture, system); });
}

bool StateMachine::deliverLongPressed(const ui::LongPressGestureRecognizer& gesture) {
    // Capturing by reference is enough here, as in the other gesture deliveries, because deliver
    // calls the lambda before it returns and does not store it.
    return deliver(
        [&](Event& state, System& system) { return state.longPressed(gesture, system); });
}

bool StateMachine::deliverThemeLoaded() {
    return deliver([](Event& state, System& system) { return state.themeLoaded(system); });
}

bool StateMachine::deliverWillEnterForeground() {
    return deliver([](Event& state, System& system) { return state.willEnterForeground(system); });
}

bool StateMachine::deliverEqualsPressed() {
    return deliver([](Event& state, System& system) { return state.equalsPressed(system); });
}

bool StateMachine::deliverNumberEdited() {
    return deliver([](Event& state, System& system) { return state.numberEdited(system); });
}

bool StateMachine::deliverKeyPressed() {
    return deliver([](Event& state, System& system) { return state.keyPressed(system); });
}

}  // namespace calc
