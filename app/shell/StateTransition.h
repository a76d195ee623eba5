#pragma once

// A request to make another state current. "No transition" is an empty
// std::optional<StateTransition>; the StateMachine applies what a handler answers.

#include <memory>

namespace calc {

class State;

struct StateTransition {
    std::shared_ptr<State> targetState;
};

}  // namespace calc
