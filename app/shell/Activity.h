#pragma once

// The lifecycle side of an application state: told when it becomes current and when it is about
// to stop being current. Which state is current is the StateMachine's business.

namespace calc {

class System;

class Activity {
public:
    virtual ~Activity() = default;

    // The state has just become current.
    virtual void enter(System& system) = 0;
    // The state is about to stop being current.
    virtual void exit(System& system) = 0;
};

}  // namespace calc
